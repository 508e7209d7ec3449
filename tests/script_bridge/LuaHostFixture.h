#pragma once
// The real Lua host with the bridge's binders, registered as the framework's "LuaManager", in a
// fresh test world: scripts from tests/lua/ui, globals set from C++, expressions read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaState.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/UiScriptBridge.h"

namespace Corvane {

class LuaHostFixture : public ::testing::Test {
protected:
    LuaHostFixture() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        UiScriptBridge::Bind();
        host = Engine::GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
    }
    lua_State* L() { return host->State()->L(); }
    void Run(const char* file) {
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "ui" / file;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        auto r = host->State()->DoString(text.str(), file);
        ASSERT_TRUE(r.Ok()) << r.error;
    }
    // Runs a chunk such as "T.Yoyo()"; a Lua error fails the test.
    void Do(const std::string& chunk) {
        auto r = host->State()->DoString(chunk);
        EXPECT_TRUE(r.Ok()) << chunk << ": " << r.error;
    }
    void SetGlobal(const char* name, Engine::Component* c) {
        Engine::LuaEngineBindings::Push(L(), c);
        lua_setglobal(L(), name);
    }
    std::string Eval(const std::string& expr) {
        auto r = host->State()->DoString("return tostring(" + expr + ")");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }

    Engine::LogCapture log;
    Engine::TestWorld world;
    LuaManager* host = nullptr;
};

}  // namespace Corvane
