#include "battle/combat/CombatTurn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/combat/SkillRows.h"
#include "battle/combat/TurnDoubles.h"

namespace Corvane {
namespace {

using namespace Doubles;
using A = RoleAttrType;

// A caster 3.0 from one enemy; its normal attack reaches 1.0, strikes 120 ms after it starts,
// ends 150 ms after the strike and holds the pose for 300 ms.
class TurnFixture : public testing::Test {
protected:
    void SetUp() override {
        slow = BattleMgr::SlowRatio;
        BattleMgr::SlowRatio = LFloat(true, 200);
        caster = MakeTurnRole("C", 1, CampType::Atk);
        enemy = MakeRole("E", 11, CampType::Def, 3000, 0);
        maps.Place(caster, &battle);
        maps.Place(enemy, &battle);
        caster->trace = &trace;
        enemy->trace = &trace;
        battle.trace = &trace;
        caster->attrs[std::size_t(A::MaxHP)] = 10000;
        caster->attrs[std::size_t(A::CurrentHP)] = 5000;
        caster->attrs[std::size_t(A::MaxRage)] = 1000;
        normal = MakeSkill(600);
        normal.row->tar_type = 4;
        normal.row->tar_subtype = 1;
        normal.row->range_type = 1;
        normal.row->end_efforact = 1;
        normal.row->delay = {100, 50};
        normal.row->add_power = 100;
        normal.skill->cast_leadtime = LFloat(true, 120);
        caster->normalSkill = MakeGroup(60, 0, {normal.skill}, 10000, 500, 1000);
        caster->skills = {caster->normalSkill};
        sink = BattleLog::SetSink([this](BattleLog::Level, const std::string& m) { lines.push_back(m); });
    }
    void TearDown() override {
        BattleLog::SetSink(sink);
        BattleMgr::SlowRatio = slow;
    }
    // One logic frame of the role: its step, then its timer's firing pass.
    void Frame(int n, LFloat dt = LFloat(true, 50)) {
        trace.push_back("frame " + std::to_string(n));
        CombatTurn::Update(*caster, dt);
        CombatTurn::LateUpdate(*caster);
    }

    LFloat slow;
    TestMaps maps;
    ScriptedBattle battle;
    TurnRolePtrT caster;
    TestRolePtr enemy;
    TestSkill normal;
    Trace trace;
    std::vector<std::string> lines;
    BattleLog::Sink sink;
};

TEST_F(TurnFixture, OneNormalCastFrameByFrame) {
    for (int n = 1; n <= 15; ++n) Frame(n);
    const Trace want = {
        "frame 1",  "C state Move",  // the enemy is out of reach: walk
        "frame 2",  "frame 3", "C state Atk",  // two steps of 1.0 bring it within 1.0
        "frame 4",  "C passive 23", "C event 0", "C event 54",  // the cast; its last sub-skill released
        "frame 5",  "frame 6",
        "frame 7",  "C event 9",  // the strike, at the lead time of 120 ms
        "frame 8",  "frame 9",  "frame 10",  // the sub-skill ends 150 ms after the strike
        "frame 11", "C event 54",  // the group's sequence runs out
        "frame 12", "frame 13",  // the pose is held for the group's 500 ms
        "frame 14", "C state Idle", "C stopattack",
        "frame 15",
    };
    EXPECT_EQ(trace, want);
    EXPECT_EQ(caster->attrs[std::size_t(A::CurrentRage)], 100);
    EXPECT_EQ(caster->forward, LVector3(true, 1000, 0, 0));
    EXPECT_EQ(caster->fields.currUseSkill, nullptr);
    EXPECT_EQ(caster->fields.skillTimer, 0);
    EXPECT_EQ(caster->fields.skillTimer2, 0);
    EXPECT_EQ(caster->normalSkill->attackTime, LFloat(true, 1000 - 12 * 50));  // reset in frame 4 before its cooldown step
    EXPECT_EQ(battle.drawn, 0);
}

}  // namespace
}  // namespace Corvane
