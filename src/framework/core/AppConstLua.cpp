/*
 * Switches the run mode, takes over build settings and composes server addresses, all on the
 * static fields of AppConstLua. SetRunType and ReadBuildSettings write those fields. The address
 * methods read them at each call and cache nothing, so a changed WebUrl or TempLanguageType shows
 * in the next address built.
 */
#include "framework/core/AppConstLua.h"
#include "framework/core/ScriptVersion.h"

#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/DeviceInfo.h"

namespace Corvane {

void AppConstLua::SetRunType(int32_t v) {
    switch (static_cast<RunType>(v)) {
        case RunType::LocalResource:
            UpdateMode = false;
            DebugMode = true;
            LuaBundleMode = false;
            CompileType = 0;
            ResType = 0;
            break;
        // The two bundle modes differ in UpdateMode alone: value 1 sets it to false, value 2 to
        // true.
        case RunType::LocalAssetBundle:
        case RunType::RemoteAssetBundle:
            UpdateMode = static_cast<RunType>(v) == RunType::RemoteAssetBundle;
            DebugMode = false;
            LuaBundleMode = true;
            CompileType = 1;
            ResType = 1;
            break;
        default:
            break;
    }
}

void AppConstLua::ReadBuildSettings(const SettingLookup& lookup) {
    // An empty lookup function is accepted and leaves all five fields alone. The text is copied
    // into the field at once, so the pointer it returns need not outlive this call.
    auto apply = [&](const char* name, std::string& field) {
        const char* value = lookup ? lookup(name) : nullptr;
        if (value != nullptr && *value != '\0') field = value;
    };
    apply("CORVANE_WEB_URL", WebUrl);
    apply("CORVANE_SECRET_ID", SecretId);
    apply("CORVANE_SECRET_KEY", SecretKey);
    apply("CORVANE_LOGIN_KEY", LoginKey);
    apply("CORVANE_DEV_HOST", DevHost);
}

void AppConstLua::ReadBuildSettings() {
    ReadBuildSettings([](const char* name) -> const char* { return std::getenv(name); });
}

std::string AppConstLua::FrameworkRoot() { return Engine::Application::dataPath() + "/Corvane"; }

std::string AppConstLua::ProjectLuaRoot() { return Engine::Application::dataPath() + "/Script/LuaScripts"; }

std::string AppConstLua::OS() {
    if (Area == 3) return Engine::SystemInfo::operatingSystem();
    return Engine::Application::platform() == Engine::RuntimePlatform::IPhonePlayer ? "2" : "1";
}

std::string AppConstLua::HeadImgUrl() {
    // Cuts the last path segment: "a/b/c" gives "a/b/headimg/".
    const size_t slash = WebUrl.rfind('/');
    // A WebUrl without '/' is kept whole instead of failing.
    return (slash == std::string::npos ? WebUrl : WebUrl.substr(0, slash)) + "/headimg/";
}

std::string AppConstLua::HotUpdateUrl() {
    return WebUrl + "/android/" + std::to_string(kScriptVersion) + "/hotupdate.json";
}

std::string AppConstLua::BackgroundDownloadUrl() {
    return WebUrl + "/android/" + std::to_string(kScriptVersion) + "/predownload.json";
}

// The language folder follows TempLanguageType, not LangType; its default of 1 gives
// "/language/1/langdownload.json" at the end.
std::string AppConstLua::LanguageDownloadUrl() {
    return WebUrl + "/android/" + std::to_string(kScriptVersion) + "/language/" +
           std::to_string(TempLanguageType) + "/langdownload.json";
}

}  // namespace Corvane
