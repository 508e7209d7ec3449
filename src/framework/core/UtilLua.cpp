#include "framework/core/UtilLua.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/UtcClock.h"
#include "framework/core/AppConstLua.h"

namespace Corvane {

std::optional<ScriptValues> UtilLua::CallMethod(std::string_view module, std::string_view func,
                                                std::span<const ScriptValue> args) {
    std::string path;
    path.reserve(module.size() + 1 + func.size());
    path.append(module).append(".").append(func);
    return CallMethod(path, args);
}

std::optional<ScriptValues> UtilLua::CallMethod(std::string_view funcFullPath,
                                                std::span<const ScriptValue> args) {
    return ScriptHost::Call(funcFullPath, args);
}

void UtilLua::RequireNew(std::string_view fileFullName) {
    const ScriptValue args[] = {std::string(fileFullName)};
    CallMethod("XGame", "RequireEx", args);
}

void UtilLua::DoFile(std::string_view fileFullName) {
    const ScriptValue args[] = {std::string(fileFullName)};
    CallMethod("XGame", "DoFile", args);
}

void UtilLua::Log(std::string_view msg) { Engine::Log::Info(msg); }
void UtilLua::LogWarning(std::string_view msg) { Engine::Log::Warning(msg); }
void UtilLua::LogError(std::string_view msg) { Engine::Log::Error(msg); }

int64_t UtilLua::GetTime() { return Engine::UtcClock::NowMilliseconds(); }

std::string UtilLua::DataPath() {
    using Engine::Application;
    const std::string app(AppConstLua::AppName);
    if (Application::isMobilePlatform()) return Application::persistentDataPath() + "/" + app + "/";
    if (AppConstLua::DebugMode) return Application::dataPath() + "/StreamingAssets/";
    if (Application::platform() == Engine::RuntimePlatform::OSXEditor) {
        return std::filesystem::path(Application::dataPath()).parent_path().string() + "/" + app + "/";
    }
    // The desktop folder is under the user's data directory, not a fixed drive path.
    return Application::persistentDataPath() + "/" + app + "/";
}

std::string UtilLua::AppContentPath() {
    using Engine::Application;
    switch (Application::platform()) {
        case Engine::RuntimePlatform::Android:
            return "jar:file://" + Application::dataPath() + "!/assets/";
        case Engine::RuntimePlatform::IPhonePlayer:
            return Application::dataPath() + "/Raw/";
        default:
            return Application::dataPath() + "/StreamingAssets/";
    }
}

std::string UtilLua::GetRelativePath() {
    using Engine::Application;
    if (Application::isEditor()) {
        std::string cwd = std::filesystem::current_path().string();
        std::replace(cwd.begin(), cwd.end(), '\\', '/');
        return "file://" + cwd + "/Assets/StreamingAssets/";
    }
    if (Application::isMobilePlatform()) return "file:///" + DataPath();
    return "file://" + Application::streamingAssetsPath() + "/";
}

bool UtilLua::NetAvailable() {
    return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
}

bool UtilLua::IsWifi() {
    return Engine::Application::internetReachability() ==
           Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

int UtilLua::Random(int min, int max) { return Engine::Random::Range(min, max); }

float UtilLua::Random(float min, float max) { return Engine::Random::Range(min, max); }

std::string UtilLua::GetFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("GetFileText: cannot read " + path);
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void UtilLua::ClearMemory() {
    if (IScriptHost* host = ScriptHost::Current()) host->CollectGarbage();
}

Engine::GameObject* UtilLua::Child(Engine::GameObject* node, std::string_view subnode) {
    if (node == nullptr) return nullptr;
    Engine::Transform* found = node->transform()->Find(subnode);
    return found ? found->gameObject() : nullptr;
}

Engine::GameObject* UtilLua::Peer(Engine::GameObject* node, std::string_view subnode) {
    if (node == nullptr) return nullptr;
    Engine::Transform* parent = node->transform()->parent();
    if (parent == nullptr) return nullptr;
    Engine::Transform* found = parent->Find(subnode);
    return found ? found->gameObject() : nullptr;
}

void UtilLua::ClearChild(Engine::GameObject* node) {
    if (node == nullptr) return;
    Engine::Transform* t = node->transform();
    for (int i = t->childCount() - 1; i >= 0; --i) Engine::Object::Destroy(t->GetChild(i)->gameObject());
}

std::string UtilLua::Uid(std::string_view uid) {
    const size_t underscore = uid.rfind('_');
    return std::string(underscore == std::string_view::npos ? uid : uid.substr(underscore + 1));
}

}  // namespace Corvane
