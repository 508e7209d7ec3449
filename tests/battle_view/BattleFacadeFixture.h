#pragma once
// A fresh run for the battle facade's tests: a test world, the log captured, a Lua state whose
// functions note every call they get in `got`, and the facade created with its start skip passed
// (unless a test wants it). Also the logic-frame probes the driver tests count and hash with.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "battle/TimerCtrl.h"
#include "battle/TimerMgr.h"
#include "battle_view/BattleManager.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaState.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/SingletonState.h"
#include "framework/core/TimerManager.h"
#include "framework/startup/StartUpServices.h"

namespace Corvane::BattleFacadeTest {

// A script whose global functions `names` each note "name arg1 arg2 ..." in the table got.
inline std::string NotingScript(std::initializer_list<const char*> names) {
    std::string list;
    for (const char* name : names) list += std::string(list.empty() ? "" : ", ") + "'" + name + "'";
    return R"(
got = {}
local function note(name, ...)
  local parts = {name}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  got[#got + 1] = table.concat(parts, ' ')
end
for _, name in ipairs({)" + list + R"(}) do
  _G[name] = function(...) note(name, ...) end
end
)";
}

// The facade's nine callbacks noting; `fail` raises a Lua error.
inline const std::string kScript =
    NotingScript({"updateHero", "checkBattle", "afterBattle", "battleOver", "newRound", "useBigSkill", "moveDest",
                  "monsterDied", "attrChanged"}) +
    "function fail() error('scripted failure') end\n";

// The notes in the script's `got` since the last look, which is emptied.
inline std::vector<std::string> TakeNotes(Engine::LuaState& lua) {
    std::vector<std::string> calls;
    auto count = lua.DoString("return #got");
    const int n = count.values.empty() ? 0 : int(count.values[0].AsNumber());
    for (int i = 1; i <= n; ++i) {
        auto call = lua.DoString("return got[" + std::to_string(i) + "]");
        calls.emplace_back(call.values.empty() ? "" : call.values[0].AsString());
    }
    lua.DoString("got = {}");
    return calls;
}

// A logic-frame probe: TimerMgr steps it once per logic frame. Registered before a battle, it
// steps after that battle's frame (the last registered steps first).
class FrameProbe : public TimerCtrl {
public:
    FrameProbe() : TimerCtrl(TimerCtrl::Token{}) {}
    void Update(LFloat) override {
        ++frames;
        if (onFrame) onFrame();
    }
    void LateUpdate() override {}
    int frames = 0;
    std::function<void()> onFrame;
};

class Fixture : public testing::Test {
protected:
    Fixture() {
        SingletonState::ResetAll();
        StartUpServices::Reset();
        TimerMgr::Clear();
        lua.Start();
        EXPECT_TRUE(lua.DoString(kScript).Ok());
        TimerManager::Register();
        manager = BattleManager::Instance();
    }
    ~Fixture() override {
        if (probe) TimerMgr::UnRegist(probe.get());
        if (BattleManager* live = BattleManager::Instance()) live->Clear();
        TimerMgr::Clear();
        AppConstLua::RecordBattle = false;
    }

    Engine::LuaFunction Fn(const std::string& name) { return lua.GetFunction(name); }
    std::vector<std::string> Got() { return TakeNotes(lua); }
    // Frames of 1/60 s until the start skip has passed.
    void PassStartSkip() {
        while (manager->isFirst) world.Tick();
    }
    FrameProbe& Probe() {
        if (!probe) {
            probe = std::make_shared<FrameProbe>();
            TimerMgr::Regist(probe);
        }
        return *probe;
    }

    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::LuaState lua;
    BattleManager* manager = nullptr;
    std::shared_ptr<FrameProbe> probe;
};

}  // namespace Corvane::BattleFacadeTest
