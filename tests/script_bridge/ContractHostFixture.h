#pragma once
// The whole start-up of the scripts through the real host: the game core's wiring and managers,
// the update flow's resource start (`GameManager::CheckExtractResource`, the step a login reply
// takes) and the Lua host reading the contract scripts of tests/lua/contract/<folder>, either from
// search folders or from packed script bundles. The scripts append every call they receive to the
// Lua table `ContractLog`; the framework's own steps between them (UPDATE_OVER, "game_luastarted",
// the UI root, INIT_LUA) are appended to the same log from C++, so one list shows the order.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "framework/assets/AppConst.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/NotificationConstant.h"
#include "framework/core/ObserverManager.h"
#include "framework/core/SingletonState.h"
#include "framework/core/Util.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/Facade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "framework/lua/ScriptBundles.h"
#include "framework/startup/GameCore.h"
#include "framework/startup/GameManagerMain.h"
#include "framework/startup/MemoryConfigTables.h"
#include "framework/startup/StartUpFixture.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"
#include "framework/startup/StartUpWiring.h"
#include "framework/update/GameManager.h"
#include "framework/update/ThreadManager.h"
#include "net/NetworkManager.h"
#include "ui/framework/UIGoTable.h"

namespace Corvane::ContractTest {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

enum class Source { Folders, Bundles };

inline fs::path ContractScripts(std::string_view folder) {
    return fs::path(__FILE__).parent_path().parent_path() / "lua" / "contract" / folder;
}

// Every line any state's `Note` wrote, through the bound HostProbe: shows a call into a state the
// test can no longer read (one closed by a rebuild).
inline Lines* g_probe = nullptr;

// Appends a framework step to the current state's call log.
inline void NoteStep(std::string_view line) {
    const ScriptValue args[] = {std::string(line)};
    UtilLua::CallMethod("Note", args);
}
inline void NoteUpdateOver(const std::any&) { NoteStep("UPDATE_OVER"); }
inline void NoteInitLua(const std::any&) { NoteStep("INIT_LUA"); }
inline void NoteLuaStarted(EventParam*) { NoteStep("game_luastarted"); }

// The game start's services the wiring bound, with the UI root noted in the call log first.
class NotingGameServices : public IGameServices {
public:
    IGameServices* wired = nullptr;
    void RegisterSingleton(std::string_view name) override { wired->RegisterSingleton(name); }
    void ChangeUIRoot(std::string_view rootName) override {
        NoteStep("UI root " + std::string(rootName));
        wired->ChangeUIRoot(rootName);
    }
};

class ContractHostFixture : public ::testing::Test {
protected:
    ContractHostFixture() {
        SingletonState::ResetAll();
        StartUpServices::Reset();
        StartUpFunnel::Reset();
        Facade::ResetRegistry();
        NetworkManager::ResetQueues();
        UIGoTable::luaState = nullptr;
        UIGoTable::luaOnBtnClick = nullptr;
        AppConstLua::UpdateMode = false;
        AppConstLua::Debug = false;
        ThreadManager::SetHttpClient(&http);
        static const bool probeBound = [] {
            LuaManager::AddBinder([](Engine::LuaState& state) {
                Engine::PushFunction(state.L(), "HostProbe", [](std::string line) {
                    if (g_probe) g_probe->push_back(std::move(line));
                });
                lua_setglobal(state.L(), "HostProbe");
            });
            return true;
        }();
        (void)probeBound;
        g_probe = &probe;
        // As the client program does: the network manager is bound from above the start-up.
        StartUpWiring::AddBinding(&NetworkManager::BindStartUp);
        EventManager::Regist(B_EventType::UPDATE_OVER, EventManager::Handler::Bind<&NoteUpdateOver>());
        EventManager::Regist(B_EventType::INIT_LUA, EventManager::Handler::Bind<&NoteInitLua>());
        // Before the game core's own handler: the notification shows before what it starts.
        ObserverManager::RegisterNotification(NotificationConstant::GAME_LUASTARTED,
                                              NotificationAction::Bind<&NoteLuaStarted>());
    }
    ~ContractHostFixture() override {
        ObserverManager::UnregisterNotification(NotificationConstant::GAME_LUASTARTED,
                                                NotificationAction::Bind<&NoteLuaStarted>());
        EventManager::UnRegist(B_EventType::UPDATE_OVER, EventManager::Handler::Bind<&NoteUpdateOver>());
        EventManager::UnRegist(B_EventType::INIT_LUA, EventManager::Handler::Bind<&NoteInitLua>());
        NetworkManager::closeConnectPage = nullptr;
        NetworkManager::ResetQueues();
        UIGoTable::luaState = nullptr;
        UIGoTable::luaOnBtnClick = nullptr;
        g_probe = nullptr;
        ThreadManager::SetHttpClient(nullptr);
        SingletonState::ResetAll();
        StartUpServices::Reset();
        StartUpFunnel::Reset();
    }

    // Where the host finds the scripts of `folder`: the project's script folder in debug mode, or
    // one script bundle per folder ("lua", "lua_logic", "lua_game", "lua_ctrl", ...) in the package.
    void Scripts(Source source, std::string_view folder = "host") {
        const fs::path from = ContractScripts(folder);
        AppConstLua::DebugMode = source == Source::Folders;
        AppConstLua::LuaBundleMode = source == Source::Bundles;
        if (source == Source::Folders) {
            fs::create_directories(AppConstLua::ProjectLuaRoot());
            fs::copy(from, AppConstLua::ProjectLuaRoot(), fs::copy_options::recursive);
            return;
        }
        // The data folder counts as installed, so the resource start does not extract over it.
        fs::create_directories(UtilLua::DataPath());
        std::ofstream(UtilLua::DataPath() + std::string(Util::ABListFileName)) << "";
        const fs::path bundles = fs::path(Asset::AppConst::streamingAssetsPath()) / "lua";
        TestScripts::PackScripts(from, bundles / ("lua" + std::string(AppConstLua::ExtName)));
        for (const auto& item : fs::directory_iterator(from)) {
            if (!item.is_directory()) continue;
            std::string name = item.path().filename().string();
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            TestScripts::PackScripts(item.path(), bundles / ("lua_" + name + std::string(AppConstLua::ExtName)));
        }
    }
    // The game core made: the wiring, the managers (the Lua host builds its state).
    void Boot() {
        ASSERT_NE(GameCore::Instance(), nullptr);
        game.wired = &StartUpServices::Game();
        StartUpServices::Bind(&game);
    }
    // The resource start a login reply makes: a running host ends up rebuilt, then the scripts start.
    void Login() { Game().CheckExtractResource(); }
    // The hand-over after the config tables loaded, with the login state and notice given.
    void HandOver(int32_t state, const std::string& notice) {
        StartUpTest::MemoryConfigTables tables;
        ASSERT_TRUE(ConfigMap::Instance()->InitializeConfData(tables));
        Network().State = state;
        Network().Notice = notice;
        ASSERT_NE(GameManagerMain::Instance(), nullptr);
        GameManagerMain::Instance()->OnLoadEnd();
    }

    GameManager& Game() { return *AppFacade::Instance().GetManager<GameManager>(ManagerName::Game); }
    NetworkManager& Network() { return *AppFacade::Instance().GetManager<NetworkManager>(ManagerName::Network); }
    LuaManager* Host() { return AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua); }

    // Runs a chunk in the current state; false (and the error in `lastError`) when it failed.
    bool Do(const std::string& chunk) {
        auto r = Host()->State()->DoString(chunk);
        lastError = r.error;
        return r.Ok();
    }
    std::string Eval(const std::string& expr) {
        auto r = Host()->State()->DoString("return tostring(" + expr + ")");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }
    // The current state's call log since the last read.
    Lines Log() {
        auto r = Host()->State()->DoString(
            "local t = ContractLog or {}; ContractLog = {}; return table.concat(t, '\\n')");
        if (!r.Ok() || r.values.empty()) return {"<" + r.error + ">"};
        Lines lines;
        std::stringstream in{std::string(r.values[0].AsString())};
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    StartUpTest::SavedSettings saved;
    Engine::LogCapture log;
    Engine::TestWorld world;
    Engine::FakeHttpClient http;  // the download checks' server, polled every frame
    Engine::HttpFrameHook httpHook{*world.operator->(), http};
    NotingGameServices game;
    Lines probe;
    std::string lastError;
};

// The log of one start: steps 1 to 5 and what follows them, with the debug flag passed to OnInitOK.
inline Lines StartUpLog(bool debug) {
    return {"Main.lua",
            "Main",
            "Logic/Network.lua",
            "Network.Start",
            "Game/XGame.lua",
            "UPDATE_OVER",
            "game_luastarted",
            "UI root uiroot_main",
            "XGame.RequireEx EventDispatcherHelper",
            "EventDispatcherHelper.lua",
            std::string("XGame.OnInitOK ") + (debug ? "true" : "false"),
            "INIT_LUA"};
}

}  // namespace Corvane::ContractTest
