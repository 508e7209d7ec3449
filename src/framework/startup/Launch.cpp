/*
 * Starts the program from the launch component and connects application events to the scripts.
 * Awake publishes the settings that later steps read from AppConstLua, then enters the first scene
 * state; Start registers the game core, enters Login and loads the server record. A missing record
 * stops the start-up through StartUpFunnel, which GameManagerMain checks before its hand-over.
 * Pause and quit are passed on to the script paths collected in two lists.
 */
#include "framework/startup/Launch.h"

#include <algorithm>

#include "engine/assets/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/B_EventType.h"
#include "framework/core/EventManager.h"
#include "framework/core/UtilLua.h"
#include "framework/language/LanguageManager.h"
#include "framework/startup/GameCore.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"
#include "ui/framework/GameUtil.h"

namespace Corvane {

void Launch::Awake() {
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    Engine::Application::SetTargetFrameRate(UtilLua::GameFrameRate());
    Engine::Object::DontDestroyOnLoad(gameObject());
    instance_ = Engine::Handle<Launch>(this);
    // Runs before LogDevice and the funnel step, as it switches logging on or off and fills the
    // language value reported there.
    CopySettings();
    LogDevice();
    StartUpFunnel::Step("settings", "server key \"" + Server + "\", language " +
                                        std::to_string(AppConstLua::TempLanguageType) + ", debug " +
                                        (debug ? "on" : "off"));
    GameSceneManager::Instance()->SetScene("Launch", nullptr);
    StartUpFunnel::Step("scene state", "Launch");
}

void Launch::CopySettings() {
    AppConstLua::SetRunType(int32_t(runType));
    AppConstLua::RecordBattle = recordBattle;
    AppConstLua::DebugSkillRange = debugSkillRange;
    AppConstLua::CurrVersion = currVersion;
    AppConstLua::PreVersion = preVersion;
    // Takes the entered language, before a stored one can replace it. With 1 entered and 2 stored,
    // `LangType` becomes 1 and `TempLanguageType` becomes 2.
    AppConstLua::LangType = languageType;
    // Release builds always start from the stored language; a stored value that is not a
    // number counts as absent.
    if (!debug) useCacheLanguageType = true;
    if (useCacheLanguageType) {
        if (std::optional<int32_t> stored = LanguageManager::StoredLanguage()) languageType = *stored;
    }
    // Passed on only now, so that the language manager sees the value forced for release builds.
    LanguageManager::useCacheLanguageType = useCacheLanguageType;
    AppConstLua::TempLanguageType = languageType;
    AppConstLua::LangVersion = langVersion;
    AppConstLua::Debug = debug;
    AppConstLua::Area = Area;
    Engine::Log::SetEnabled(debug);
    AppConstLua::Server = Server;
    AppConstLua::AccessSdk = accessSdk;
}

void Launch::LogDevice() {
    using Engine::SystemInfo;
    Engine::Log::Error("处理器名称:" + SystemInfo::processorType());
    Engine::Log::Error("存在的处理器数:" + std::to_string(SystemInfo::processorCount()));
    Engine::Log::Error("处理器频率（MHz）:" + std::to_string(SystemInfo::processorFrequency()));
    Engine::Log::Error("内存（MB）:" + std::to_string(SystemInfo::systemMemorySize()));
    Engine::Log::Error("手机型号:" + SystemInfo::deviceModel());
    // The device name is usually its owner's name: it is not written to the log.
    Engine::Log::Error("设备名字:(hidden)");
    Engine::Log::Error("设备类型:" + SystemInfo::deviceType());
    Engine::Log::Error("操作系统:" + SystemInfo::operatingSystem());
    // A non-empty `DeviceId_Qz` takes precedence over the system's identifier; LaunchLog's default
    // device id follows the same rule.
    AppConstLua::DeviceId =
        AppConstLua::DeviceId_Qz.empty() ? SystemInfo::deviceUniqueIdentifier() : AppConstLua::DeviceId_Qz;
    AppConstLua::DeviceMemory = std::to_string(SystemInfo::systemMemorySize());
    AppConstLua::DeviceOS = SystemInfo::operatingSystem();
    AppConstLua::DeviceModel = SystemInfo::deviceModel();
}

void Launch::Start() {
    GameCore::Register();
    // Entering Login only begins loading engine scene 1, so the server table is read without
    // waiting for that load to complete.
    GameSceneManager::Instance()->SetScene("Login", nullptr);
    StartUpFunnel::Step("scene state", "Login");
    LoadServerConfig();
}

void Launch::LoadServerConfig() {
    Asset::AssetBundleManager* loader = Asset::AssetBundleManager::Instance();
    Asset::AssetManager* store = Asset::AssetManager::Instance();
    std::string error;
    std::optional<ServerInfo::Table> table;
    if (loader != nullptr) {
        // The cast gives null both for an absent asset and for one that is not text, so both end
        // as "missing".
        auto text = std::dynamic_pointer_cast<Engine::TextAsset>(loader->LoadAssetSync("server.lua").target);
        if (!text)
            error = "server.lua: missing";
        else if (!(table = ServerInfo::ParseTable(text->text(), error)))
            error = "server.lua: " + error;
    } else {
        error = "server.lua: the loading facade is gone";
    }
    // Released on the failure paths too, and only after the text has been parsed.
    if (store != nullptr) store->UnLoadBundle("server");
    if (table) {
        // `error` is still empty when a table was read, so from here only a key without a record
        // can set it.
        if (const ServerInfo* record = ServerInfo::Find(*table, AppConstLua::Server)) {
            // Copied out because `record` points into the local table, which ends with this
            // function.
            CurrServerInfo = *record;
            StartUpFunnel::Step("server record", "\"" + AppConstLua::Server + "\" login " + record->LoginUrl);
        } else {
            error = "server.lua: no record for the server key \"" + AppConstLua::Server + "\"";
        }
    }
    // Reached with a message from any of the four failures above: no loader, no text, a table that
    // does not parse, or an unknown key. The function does not return here, so the sprite-atlas
    // table is still loaded.
    if (!error.empty()) {
        // Nothing later can use a missing record: say so once, here, and stop the chain.
        Engine::Log::Error(error);
        EventManager::Notify(B_EventType::ConectError, kUnusableServerCode);
        StartUpFunnel::Stop(error);
    }

    ConfigMap& configs = *ConfigMap::Instance();
    // Dispose runs even when the loader or the atlas text is missing; Initialize runs only with a
    // text in hand.
    configs.spriteAtlasConfigMap.Dispose();
    if (loader != nullptr) {
        auto atlas = std::dynamic_pointer_cast<Engine::TextAsset>(
            loader->LoadAssetSync("battle_config.asset/spriteatlas.conf").target);
        if (atlas) configs.spriteAtlasConfigMap.Initialize(atlas->text());
    }
    if (store != nullptr) store->UnLoadBundle(ConfigMap::kBundle);
}

namespace {

// Compares whole strings and keeps the order of first addition, which is also the order in which
// the listeners are called.
void AddOnce(std::vector<std::string>& list, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

}  // namespace

void Launch::AddListenerApplicationPause(const std::string& listener) { AddOnce(PauseCallBack, listener); }
void Launch::AddListenerApplicationQuit(const std::string& listener) { AddOnce(QuitCallBack, listener); }

void Launch::PostStart() { StartCoroutine(PostLog("start")); }
void Launch::Quit() { StartCoroutine(PostLog("stop")); }

void Launch::OnApplicationPause(bool paused) {
    const ScriptValue args[] = {paused};
    // Appending to a vector during a loop over it can invalidate the iterators, hence the copy. A
    // listener added during this round is first called at the next pause or resume.
    const std::vector<std::string> paths = PauseCallBack;  // a listener may add another
    for (const std::string& path : paths) GameUtil::CallLua(path, args);
}

void Launch::OnApplicationQuit() {
    // The stop event is started before the user info is reset and before the quit listeners run.
    Quit();
    StartUpServices::Launch().ResetUserInfo();
    const std::vector<std::string> paths = QuitCallBack;
    for (const std::string& path : paths) GameUtil::CallLua(path, {});
}

void Launch::OnDestroy() {
    // Awake of a newer component may have taken over the handle; destroying the older one must not
    // clear it.
    if (instance_.Get() == this) instance_.Reset();
}

}  // namespace Corvane
