#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/combat/CombatTurn.h"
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
        // Pending steps hold records that hold the role: let them go, as a role's end does.
        caster->timer.RemoveAll();
        caster->fields = CombatTurnFields{};
        caster->lastShot = nullptr;
    }
    // A fresh fixture inside one test.
    void Reset() {
        TearDown();
        maps.atk.Clear();
        maps.def.Clear();
        maps.neutral.Clear();
        trace.clear();
        lines.clear();
        battle = ScriptedBattle{};
        SetUp();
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
        "frame 1",  "C state Move",                                // the enemy is out of reach: walk
        "frame 2",  "frame 3",      "C state Atk",                 // two steps of 1.0 bring it within 1.0
        "frame 4",  "C passive 23", "C event 0",    "C event 54",  // the cast; its last sub-skill released
        "frame 5",  "frame 6",      "frame 7",      "C event 9",   // the strike, at the lead time of 120 ms
        "frame 8",  "frame 9",      "frame 10",  // the sub-skill ends 150 ms after the strike
        "frame 11", "C event 54",                // the group's sequence runs out
        "frame 12", "frame 13",                  // the pose is held for the group's 500 ms
        "frame 14", "C state Idle", "C stopattack", "frame 15",
    };
    EXPECT_EQ(trace, want);
    EXPECT_EQ(caster->attrs[std::size_t(A::CurrentRage)], 100);
    EXPECT_EQ(caster->forward, LVector3(true, 1000, 0, 0));
    EXPECT_EQ(caster->fields.currUseSkill, nullptr);
    EXPECT_EQ(caster->fields.skillTimer, 0);
    EXPECT_EQ(caster->fields.skillTimer2, 0);
    EXPECT_EQ(caster->normalSkill->attackTime,
              LFloat(true, 1000 - 12 * 50));  // reset in frame 4 before its cooldown step
    EXPECT_EQ(battle.drawn, 0);
}

// A big skill in reach: it costs 600 rage, its cast animation lasts 200 ms and it strikes 100 ms
// after that.
class BigSkillFixture : public TurnFixture {
protected:
    void SetUp() override {
        TurnFixture::SetUp();
        enemy->position = LVector3(true, 500, 0, 0);
        big = MakeSkill(700);
        big.row->tar_type = 4;
        big.row->tar_subtype = 1;
        big.row->range_type = 1;
        big.row->end_efforact = 1;
        big.row->delay = {50};
        big.row->cast_image = "cast";
        big.skill->cast_animation = LFloat(true, 200);
        big.skill->cast_leadtime = LFloat(true, 100);
        caster->bigSkill = MakeGroup(70, 1, {big.skill}, 10000, 0, 5000, {{0, 600}});
        caster->skills.push_back(caster->bigSkill);
        caster->attrs[std::size_t(A::CurrentRage)] = 1000;
    }
    Trace Cast(int frames) {
        CombatTurn::UseSkill(*caster, caster->bigSkill, true);
        for (int n = 1; n <= frames; ++n) Frame(n);
        return trace;
    }
    TestSkill big;
};

TEST_F(BigSkillFixture, HeadlessTrace) {
    const Trace want = {
        "frame 1", "C passive 23", "C event 18", "C event 8", "C event 0", "C event 54", "C state Atk",
        "frame 2", "frame 3", "frame 4", "frame 5", "C event 21",  // the cast animation's end,
                                                                   // after 200 ms
        "frame 6", "frame 7", "C event 9",                         // the strike, 100 ms later
        "frame 8", "frame 9", "C event 54",  // the sub-skill ended 50 ms after the strike; the sequence
                                             // ran out
    };
    EXPECT_EQ(Cast(9), want);
    EXPECT_EQ(caster->attrs[std::size_t(A::CurrentRage)], 400);
    EXPECT_FALSE(caster->fields.useBigskill);
    EXPECT_EQ(caster->effectSteps, 5);  // effects stand still in frames 2 to 5
}

TEST_F(BigSkillFixture, ShownWithAViewGivesTheHeadlessResult) {
    const Trace headless = Cast(12);
    const int32_t rage = caster->attrs[std::size_t(A::CurrentRage)];
    Reset();
    battle.isPlay = true;
    caster->view = true;
    EXPECT_EQ(Cast(12), headless);
    EXPECT_EQ(caster->attrs[std::size_t(A::CurrentRage)], rage);
    Reset();
    battle.isPlay = true;  // shown, and no view answers: the same again
    EXPECT_EQ(Cast(12), headless);
}

TEST_F(BigSkillFixture, RequestsRefusedOrDropped) {
    battle.playOnly = true;
    CombatTurn::UseSkill(*caster, caster->bigSkill, true);
    EXPECT_FALSE(caster->fields.activeBigSkill);
    CombatTurn::UseSkill(*caster, nullptr, false);  // the automatic request is not checked
    EXPECT_TRUE(caster->fields.activeBigSkill);
    // Out of reach: logged and dropped; the normal attack walks instead.
    enemy->position = LVector3(true, 3000, 0, 0);
    Frame(1);
    // Once for the request, once more when the skill choice offers the big skill again.
    EXPECT_EQ(lines, (std::vector<std::string>{"找到的目标不满足条件", "找到的目标不满足条件"}));
    EXPECT_FALSE(caster->fields.activeBigSkill);
    EXPECT_EQ(caster->fields.currUseSkill, caster->normalSkill);
    EXPECT_EQ(caster->state, ActionType::Move);
    EXPECT_EQ(caster->attrs[std::size_t(A::CurrentRage)], 1000);
}

TEST_F(BigSkillFixture, DefenderWithoutShowsAndTheUntrackedAnimationEnd) {
    maps.atk.Remove(caster->id);
    maps.def.Remove(enemy->id);
    caster->camp = CampType::Def;
    enemy->camp = CampType::Atk;
    maps.Place(caster, &battle);
    maps.Place(enemy, &battle);
    const Trace trace9 = Cast(9);
    EXPECT_EQ(std::count(trace9.begin(), trace9.end(), "C event 18"), 0);
    EXPECT_EQ(std::count(trace9.begin(), trace9.end(), "C event 21"), 0);
    EXPECT_EQ(std::count(trace9.begin(), trace9.end(), "C event 9"), 1);

    // A stop of the attack cancels the tracked steps; the animation's end still comes.
    Reset();
    CombatTurn::UseSkill(*caster, caster->bigSkill, true);
    Frame(1);
    caster->Timer().Remove(caster->fields.skillTimer);
    caster->fields.skillTimer = 0;
    for (int n = 2; n <= 9; ++n) Frame(n);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "C event 21"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "C event 9"), 0);
}

TEST_F(TurnFixture, FrozenRegeneratingAndFallenRoles) {
    caster->fields.DelayActiveTime = LFloat(true, 200);
    for (int n = 1; n <= 4; ++n) Frame(n);
    EXPECT_EQ(caster->effectSteps, 0);
    EXPECT_EQ(caster->state, ActionType::Idle);
    Frame(5);
    EXPECT_EQ(caster->effectSteps, 1);

    caster->attrs[std::size_t(A::RegenHP)] = 101;
    caster->attrs[std::size_t(A::BeHealEnh)] = -5000;
    caster->fields.frameCount = LFloat::zero;
    caster->attrs[std::size_t(A::CurrentHP)] = 5000;
    for (int n = 1; n <= 19; ++n) Frame(n);
    EXPECT_EQ(caster->attrs[std::size_t(A::CurrentHP)], 5000);
    Frame(20);
    EXPECT_EQ(caster->attrs[std::size_t(A::CurrentHP)], 5050);  // 50.5 truncated
    caster->kind = RoleType::PET;
    trace.clear();
    for (int n = 1; n <= 20; ++n) Frame(n);
    EXPECT_EQ(caster->attrs[std::size_t(A::CurrentHP)], 5050);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "C passive 2"), 1);

    caster->states = {CombatState::Falldown};
    caster->normalSkill->attackTime = LFloat(true, 500);
    const int32_t steps = caster->effectSteps;
    for (int n = 1; n <= 3; ++n) Frame(n);
    EXPECT_EQ(caster->normalSkill->attackTime, LFloat(true, 500));
    EXPECT_EQ(caster->effectSteps, steps + 3);

    caster->die = true;
    for (int n = 1; n <= 3; ++n) Frame(n);
    EXPECT_EQ(caster->effectSteps, steps + 3);
}

TEST_F(TurnFixture, OtherRolesBigSkillsSlowTheRole) {
    CombatTurn::OneUseBigskill(*caster, caster->id);  // its own: nothing
    EXPECT_EQ(caster->fields.playBigSkillCount, 0);
    CombatTurn::OneUseBigskill(*caster, 5);
    CombatTurn::OneUseBigskill(*caster, 6);
    EXPECT_EQ(caster->fields.playBigSkillCount, 2);
    EXPECT_EQ(caster->fields.speedScale, LFloat(true, 200));
    CombatTurn::OneUsedBigskill(*caster, 5);
    EXPECT_EQ(caster->fields.speedScale, LFloat(true, 200));
    CombatTurn::OneUsedBigskill(*caster, 6);
    CombatTurn::OneUsedBigskill(*caster, 6);
    EXPECT_EQ(caster->fields.playBigSkillCount, 0);
    EXPECT_EQ(caster->fields.speedScale, LFloat::one);
    CombatTurn::SetUseBigskill(*caster, true);
    CombatTurn::OneUseBigskill(*caster, 5);  // while its own plays: nothing
    EXPECT_EQ(caster->fields.playBigSkillCount, 0);
}

TEST_F(TurnFixture, ConfusionAndTaunt) {
    auto group = MakeGroup(80, 2, {normal.skill}, 100000, 0, 0);
    caster->states = {CombatState::Confuse};
    EXPECT_EQ(CombatTurn::CheckSkill(caster, group, nullptr), nullptr);
    caster->states = {CombatState::Taunt};
    auto taunter = MakeRole("X", 12, CampType::Def, 9000, 0);
    caster->fields.forceTarget = taunter;
    EXPECT_EQ(CombatTurn::CheckSkill(caster, group, nullptr), taunter);
    taunter->die = true;
    EXPECT_EQ(CombatTurn::CheckSkill(caster, group, nullptr), enemy);
    caster->moveSpeed = LFloat::zero;  // out of reach and cannot walk
    EXPECT_EQ(CombatTurn::CheckSkill(caster, caster->normalSkill, nullptr), nullptr);
}

TEST_F(TurnFixture, ReleaseStepByEndKindAndSkillType) {
    struct Case {
        const char* name;
        int32_t endKind, skillType;
        bool dead;
        int32_t endGroup;  // endActionSkillGroupId afterwards
        bool freeAfter;    // the sub-skill has ended by frame 12
        const char* mark;  // a line the trace holds
    };
    const Case cases[] = {
        {"ends after its delays", 1, 0, false, -1, true, "C event 9"},
        {"ends with the group's buff", 4, 0, false, 60, false, "C event 9"},
        {"nothing ends it", 0, 0, false, -1, false, "C event 9"},
        {"a projectile", 2, 1, false, -1, false, "C shoot"},
        {"fired through the pet", 1, 3, false, -1, true, "C shoot"},
        {"a dead caster strikes nothing", 1, 0, true, -1, false, "C state Fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        enemy->position = LVector3(true, 500, 0, 0);
        normal.row->end_efforact = c.endKind;
        normal.skill->skillType = c.skillType;
        Frame(1);  // in reach: the cast starts at once
        if (c.dead) caster->SwitchState(ActionType::Fail);
        for (int n = 2; n <= 12; ++n) Frame(n);
        EXPECT_EQ(caster->fields.endActionSkillGroupId, c.endGroup);
        EXPECT_EQ(caster->normalSkill->IsFree, c.freeAfter);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), c.mark), 1);
        EXPECT_EQ(caster->attrs[std::size_t(A::CurrentRage)], c.dead ? 0 : 100);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "C event 9"), c.skillType == 0 && !c.dead ? 1 : 0);
    }
    // The caster flies: the hit point moves 2.0 back toward the caster.
    Reset();
    enemy->position = LVector3(true, 500, 0, 0);
    normal.skill->skillType = 2;
    for (int n = 1; n <= 5; ++n) Frame(n);
    ASSERT_NE(caster->lastShot, nullptr);
    EXPECT_EQ(caster->lastShot->hitPos, LVector3(true, -1500, 0, 0));
}

TEST_F(BigSkillFixture, RequestDuringAnAttackOrAMove) {
    enemy->position = LVector3(true, 500, 0, 0);
    caster->attrs[std::size_t(A::CurrentRage)] = 0;
    Frame(1);  // the normal attack starts
    ASSERT_EQ(caster->state, ActionType::Atk);
    ASSERT_NE(caster->fields.skillTimer, 0);
    caster->attrs[std::size_t(A::CurrentRage)] = 1000;
    CombatTurn::UseSkill(*caster, caster->bigSkill, false);
    trace.clear();
    Frame(2);
    // From the attack: to idle first (which stops the running group), then the big skill.
    const Trace want = {"frame 2",    "C state Idle", "C stopattack", "C passive 23",
                        "C event 18", "C event 8",    "C event 0",    "C event 54"};
    EXPECT_EQ(trace, want);
    EXPECT_EQ(caster->fields.currUseSkill, caster->bigSkill);
    for (int n = 3; n <= 12; ++n) Frame(n);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "C event 9"), 1);  // the normal strike never came

    Reset();
    enemy->position = LVector3(true, 3000, 0, 0);
    caster->attrs[std::size_t(A::CurrentRage)] = 0;
    Frame(1);
    ASSERT_EQ(caster->state, ActionType::Move);
    caster->bigSkill->Distance = LFloat(100);  // reaches from here
    caster->attrs[std::size_t(A::CurrentRage)] = 1000;
    CombatTurn::UseSkill(*caster, caster->bigSkill, false);
    trace.clear();
    caster->state = ActionType::Idle;  // the move handed back to idle, as its walk does when in reach
    Frame(2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "C stopattack"), 0);
    EXPECT_EQ(caster->fields.currUseSkill, caster->bigSkill);
}

TEST_F(TurnFixture, SubSkillOverEndsTheSkillsTemporaryEffects) {
    for (int32_t id : {31, 32}) {
        auto row = std::make_shared<SkillEffectConfig>();
        row->id = id;
        auto rec = std::make_shared<BattleEffectInfo>();
        rec->skillEffect = row;
        caster->tempEffects.push_back(std::make_shared<SkillEffect>(SkillEffect::Token{}, caster, id, rec));
    }
    caster->fields.currUseSkill = caster->normalSkill;
    caster->normalSkill->IsFree = false;
    int fired = 0;
    caster->fields.skillTimer2 = caster->timer.DelayCall(LFloat(true, 10), [&] { ++fired; });
    CombatTurn::SubSkillOver(*caster);
    EXPECT_EQ(trace, (Trace{"C del 32", "C del 31"}));  // from the last to the first
    EXPECT_TRUE(caster->tempEffects.empty());
    EXPECT_TRUE(caster->normalSkill->IsFree);
    EXPECT_EQ(caster->fields.skillTimer2, 0);
    Frame(1);
    EXPECT_EQ(fired, 0);  // the pending end step was cancelled
}

}  // namespace
}  // namespace Corvane
