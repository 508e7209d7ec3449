/*
 * Gathers what the start-up does from four directions (scene service calls, script calls, info log
 * lines and the CLEAR_SCENE event) into one list of strings, so a test can compare the order
 * across them. The base fixture owns the list and lends it by reference to the two recorders,
 * while the event handler, a free function, reaches it through a global pointer. The constructor
 * resets shared state and hooks in the log sink and the event; the destructor takes both out again
 * before the list dies. A second list keeps log lines of any level, for searches by text.
 */
#pragma once
// A fresh world and run for the start-up's tests: singletons, services, funnel and facade reset;
// engine scenes 1 and 2 registered (each notes when it is built); every call the states make
// through the scene services, every engine log line and every CLEAR_SCENE noted in one list, in
// order.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TestWorld.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/ScriptHost.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/Facade.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"

namespace StartUpTest {

// Null outside the life of a fixture; being inline, it is one variable across the test sources
// that include this header.
inline std::vector<std::string>* g_calls = nullptr;

// Bind takes the function as a template argument, so no object carries the list; the null test
// turns an event raised without a fixture into a no-op.
inline void NoteClearScene(const std::any&) {
    if (g_calls) g_calls->push_back("CLEAR_SCENE");
}

// The scene services of a test: each call noted with " [home]" while the home flag is set.
class NotingSceneServices : public Corvane::ISceneServices {
public:
    explicit NotingSceneServices(std::vector<std::string>& calls) : calls_(calls) {}
    void SimulateStartOpen() override { Note("SimulateManager.StartOpen"); }
    void SimulateClear() override { Note("SimulateManager.Clear"); }
    void ClearBattleRoles() override { Note("RoleManager.ClearBattleRoles"); }
    void ClearArray() override { Note("ArrayArmyManager.ClearArray"); }
    void PoolRelease() override { Note("GamePoolManager.Release"); }
    void BattleMapClear() override { Note("BattleMapManager.Clear"); }
    void BattleClear() override { Note("BattleManager.Clear"); }
    void CollectGarbage() override { Note("CollectGarbage"); }
    void UnloadUnusedAssets() override { Note("UnloadUnusedAssets"); }

private:
    void Note(const std::string& call) {
        // The flag is read at the moment of the call, so the list shows whether it changed before
        // or after: "BattleManager.Clear [home]" against "BattleManager.Clear". Without a scene
        // manager the name stands bare.
        Corvane::GameSceneManager* scenes = Corvane::GameSceneManager::Instance();
        calls_.push_back(call + (scenes != nullptr && scenes->IsHome ? " [home]" : ""));
    }
    std::vector<std::string>& calls_;
};

// The script host of a test: every call noted as "lua: Path(arg, ...)"; answers nothing.
class NotingScriptHost : public Corvane::IScriptHost {
public:
    explicit NotingScriptHost(std::vector<std::string>& calls) : calls_(calls) {}
    std::optional<Corvane::ScriptValues> Call(std::string_view path,
                                              std::span<const Corvane::ScriptValue> args) override {
        // A path "A.B" with the arguments true and "x" becomes "lua: A.B(true, x)".
        std::string line = "lua: " + std::string(path) + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) line += ", ";
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // Strings go in without quotes, and a double goes through std::to_string, so
                    // 0.5 reads 0.500000. Any other alternative of the variant becomes a question
                    // mark.
                    if constexpr (std::is_same_v<V, bool>) line += v ? "true" : "false";
                    else if constexpr (std::is_same_v<V, std::string>) line += v;
                    else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, double>) line += std::to_string(v);
                    else line += "?";
                },
                args[i]);
        }
        calls_.push_back(line + ")");
        // The optional is engaged and holds an empty list, which a caller can tell from an empty
        // optional.
        return Corvane::ScriptValues{};
    }
    void CollectGarbage() override {}

private:
    std::vector<std::string>& calls_;
};

// The settings record's fields the start-up writes, put back after each test.
struct SavedSettings {
    // The initialisers copy the settings when the object is made, so it has to exist before a test
    // writes them.
    bool debugMode = Corvane::AppConstLua::DebugMode, updateMode = Corvane::AppConstLua::UpdateMode,
         luaBundleMode = Corvane::AppConstLua::LuaBundleMode;
    int32_t compileType = Corvane::AppConstLua::CompileType, resType = Corvane::AppConstLua::ResType;
    bool recordBattle = Corvane::AppConstLua::RecordBattle, debugSkillRange = Corvane::AppConstLua::DebugSkillRange;
    std::string currVersion = Corvane::AppConstLua::CurrVersion, preVersion = Corvane::AppConstLua::PreVersion,
                langVersion = Corvane::AppConstLua::LangVersion, server = Corvane::AppConstLua::Server;
    int32_t langType = Corvane::AppConstLua::LangType, tempLanguageType = Corvane::AppConstLua::TempLanguageType,
            area = Corvane::AppConstLua::Area;
    bool debug = Corvane::AppConstLua::Debug, accessSdk = Corvane::AppConstLua::AccessSdk;
    // Runs on an early ASSERT return as well. A field added above needs its line here, or its
    // value leaks into the next test.
    ~SavedSettings() {
        using Corvane::AppConstLua;
        AppConstLua::DebugMode = debugMode;
        AppConstLua::UpdateMode = updateMode;
        AppConstLua::LuaBundleMode = luaBundleMode;
        AppConstLua::CompileType = compileType;
        AppConstLua::ResType = resType;
        AppConstLua::RecordBattle = recordBattle;
        AppConstLua::DebugSkillRange = debugSkillRange;
        AppConstLua::CurrVersion = currVersion;
        AppConstLua::PreVersion = preVersion;
        AppConstLua::LangVersion = langVersion;
        AppConstLua::Server = server;
        AppConstLua::LangType = langType;
        AppConstLua::TempLanguageType = tempLanguageType;
        AppConstLua::Area = area;
        AppConstLua::Debug = debug;
        AppConstLua::AccessSdk = accessSdk;
    }
};

class StartUpTestBase : public ::testing::Test {
protected:
    // The members exist before the body runs, so the resets act with the world up and the settings
    // already saved.
    StartUpTestBase() : scene(calls), script(calls) {
        Corvane::SingletonState::ResetAll();
        Corvane::StartUpServices::Reset();
        Corvane::StartUpFunnel::Reset();
        Corvane::Facade::ResetRegistry();
        Engine::Log::SetEnabled(true);
        g_calls = &calls;
        // Info lines join the ordered list; lines of any level go to the one Logged searches. The
        // lambda holds this, so the destructor has to replace it.
        Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view line) {
            if (level == Engine::LogLevel::Info) calls.push_back("log: " + std::string(line));
            lines.emplace_back(line);
        });
        Engine::SceneManager::RegisterScene(1, "login", [this] { calls.push_back("scene 1 built"); });
        Engine::SceneManager::RegisterScene(2, "game", [this] { calls.push_back("scene 2 built"); });
        Corvane::EventManager::Regist(Corvane::B_EventType::CLEAR_SCENE,
                                      Corvane::EventManager::Handler::Bind<&NoteClearScene>());
    }
    ~StartUpTestBase() override {
        Corvane::EventManager::UnRegist(Corvane::B_EventType::CLEAR_SCENE,
                                        Corvane::EventManager::Handler::Bind<&NoteClearScene>());
        g_calls = nullptr;
        // The constructor does not register the script host; a test that wants script calls noted
        // does so itself, and it is taken out here before script is destroyed.
        Corvane::ScriptHost::Unregister(&script);
        Engine::Log::SetSink({});
        Engine::Log::SetEnabled(true);
        Corvane::StartUpServices::Reset();
        Corvane::StartUpFunnel::Reset();
    }
    bool Logged(std::string_view text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // First member, so destroyed last: the settings go back after the world is gone.
    SavedSettings saved;
    Engine::TestWorld world;
    // Declared ahead of scene and script, which keep references to it.
    std::vector<std::string> calls;
    std::vector<std::string> lines;  // every log line, any level
    NotingSceneServices scene;
    NotingScriptHost script;
};

}  // namespace StartUpTest
