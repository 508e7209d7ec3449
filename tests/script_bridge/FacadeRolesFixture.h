#pragma once
// The formation world (tests/battle_view/h32arrFixture.h) with the facade's formation and role
// members and the battle records bound in its Lua state: scripts call ZEL_IOSUtils as the game's
// scripts do, and the fixture's noting functions record what the system calls back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle_view/h32arrFixture.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEngineBindings.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::RolesFacade {

class Fixture : public ArrTest::FormationFixture {
protected:
    void SetUp() override {
        FormationFixture::SetUp();
        // The formation world arms its holders from C++; here only scripts arm them.
        formation().heroChange = {};
        formation().defClick = {};
        Bind(lua);
    }
    static void Bind(Engine::LuaState& state) {
        Engine::LuaEngineBindings::Register(state);
        ScriptFacade::RegisterBattleRecords(state);
        ScriptFacade::RegisterRolesFacade(state);
    }

    // Runs a chunk; a Lua error fails the test.
    void Do(const std::string& chunk) {
        auto r = lua.DoString(chunk);
        EXPECT_TRUE(r.Ok()) << chunk << ": " << r.error;
    }
    // The error of a chunk that must fail, or "<no error>".
    std::string Error(const std::string& chunk) {
        auto r = lua.DoString(chunk);
        return r.Ok() ? "<no error>" : r.error;
    }
    // A Lua expression's value as text; a table as its entries joined by commas.
    std::string Eval(const std::string& expr) {
        auto r =
            lua.DoString("local v = " + expr +
                         "\nif type(v) == 'table' then return table.concat(v, ',') end\nreturn tostring(v)");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }
    // A record built in C++ handed to the script as the global `name`.
    template <class T>
    void Global(const char* name, T record) {
        Engine::PushBound(lua.L(), std::make_shared<T>(std::move(record)));
        lua_setglobal(lua.L(), name);
    }
    void Global(const char* name, Engine::GameObject* object) {
        Engine::LuaEngineBindings::Push(lua.L(), object);
        lua_setglobal(lua.L(), name);
    }
    // The engine object held by the global `name`, or null.
    Engine::GameObject* ObjectGlobal(const char* name) {
        lua_getglobal(lua.L(), name);
        Engine::GameObject* object = Engine::ToBound<Engine::GameObject>(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return object;
    }

    // A battle role with attribute rows: config 2001, level 1.
    static std::shared_ptr<HeroPlayer> Role(int64_t id, CampType camp = CampType::Atk) {
        return HeroRole::Create(camp, Record(id, ArrTest::kHeroCid, 1));
    }
};

}  // namespace Corvane::RolesFacade
