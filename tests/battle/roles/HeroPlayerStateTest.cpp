/*
 * Takes a hero through its life in battle: state marks and immunities, the building of skill
 * lists, the choice of the next skill, switches between actions, arrival, and teardown. Config
 * rows are loaded with Skills and HeroRow before Hero() is called, because Create reads them while
 * it builds the role. The battle rules are replaced by a recorder: rules->calls shows what was
 * asked and rules->conditions sets the answers. Events are compared as short lines of event number
 * and payload.
 */
#include <gtest/gtest.h>

#include "battle/BattleError.h"
#include "battle/roles/GhostRole.h"
#include "battle/roles/HeroRole.h"
#include "battle/roles/PlayerAction.h"
#include "battle/roles/RoleTestSupport.h"

namespace Corvane {
namespace {

using namespace RoleTest;  // NOLINT: the test support's rows and stand-ins

class RoleStates : public RoleTest::RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        HeroRow("");
        LoadLevelRows();
    }
    // The same row in both role tables (defenders read the monster table first).
    void HeroRow(const std::string& fields) {
        // The comma goes in only when there are more fields, which keeps the row valid JSON.
        const std::string row =
            Row(kHero, "\"attrs\":" + Ints(Values(10000)) + (fields.empty() ? "" : ",") + fields);
        Load(Tables().heroConfigMap, {row});
        Load(Tables().monsterConfigMap, {row});
    }
    std::shared_ptr<HeroRole> Hero(CampType camp = CampType::Atk, int32_t exclusiveLv = -1) {
        RoleBaseData data;
        data.heroId = 7;
        data.heroUnid = kHero;
        data.RoleAttrType = {1};
        data.heroExclusiveLv = exclusiveLv;
        auto role = HeroRole::Create(camp, data);
        return role;
    }
    static std::vector<int32_t> Ids(const HeroPlayer::SkillList& list) {
        std::vector<int32_t> ids;
        // A null group becomes 0, so an empty place in a list stays visible in the comparison.
        for (const auto& g : list) ids.push_back(g ? g->Id : 0);
        return ids;
    }
    // Active groups (type 1, sub type 2) of these ids.
    static void Actives(std::initializer_list<int32_t> ids, std::vector<std::string> more = {}) {
        for (int32_t id : ids) more.push_back(SkillRow(id, 1, 2));
        Skills(more);
    }
};

TEST_F(RoleStates, StateMarksHoldWhileAnIdRemainsAndImmunitiesCountEntries) {
    auto role = Hero();
    role->AddState(8, 5);
    // Stun is kind 8, so this repeats the line before; the id list still holds 5 only once.
    role->AddState(RoleStateType::Stun, 5);
    role->AddState(8, 6);
    EXPECT_EQ(*role->stateList.Find(8), (std::vector<int32_t>{5, 6}));
    role->RemoveState(8, 5);
    EXPECT_TRUE(role->CheckState(RoleStateType::Stun));
    role->RemoveState(8, 6);
    EXPECT_FALSE(role->CheckState(8));
    EXPECT_FALSE(role->stateList.ContainsKey(8));
    role->RemoveState(8, 6);  // not held: nothing

    // Kinds at and beyond the ends of the quick marks: each held while an id remains, none
    // touching another.
    for (int32_t kind : {0, 63, 64, 1000, -1}) {
        SCOPED_TRACE(kind);
        role->AddState(kind, 1);
        role->AddState(kind, 2);
        role->RemoveState(kind, 1);
        EXPECT_TRUE(role->CheckState(kind));
        // With one kind held, the other four must read as free; a mark shared between, say, 0 and
        // 64 would show here.
        for (int32_t other : {0, 63, 64, 1000, -1}) {
            if (other != kind) {
                EXPECT_FALSE(role->CheckState(other)) << other;
            }
        }
        role->RemoveState(kind, 2);
        EXPECT_FALSE(role->CheckState(kind));
    }

    // Immunities carry no id, so two adds need two removes; the first remove leaves the immunity
    // in force.
    role->AddImmune(8);
    role->AddImmune(8);
    role->RemoveImmune(8);
    EXPECT_TRUE(role->CheckImmune(RoleStateType::Stun));
    role->RemoveImmune(8);
    EXPECT_FALSE(role->CheckImmune(8));
}

TEST_F(RoleStates, SkillListsFollowConfigExclusiveReplacementsBattleAndCampSkills) {
    Actives({1, 2, 3, 4, 9, 10, 20, 21, 22});
    Load(Tables().campConfigMap, {R"("3": {"type":3,"buff":22})"});
    // The role's own groups are 1, 2 and the ordinary skill 3; camp 3 contributes 22 and gear 61
    // the replacements.
    HeroRow("\"skillArray\":[1,2],\"ord_skill\":3,\"camp\":3,\"role_type\":3,\"equip_one\":61");
    BattleMgr::CommonSkill = {20};
    BattleMgr::AtkHeroSkill = {21};
    struct Case {
        std::vector<int32_t> rem, repl;
        CampType camp;
        std::vector<int32_t> want;
    };
    // First case: 2 is swapped for 9 in place, and 4 is not held. Second case: nothing matches 4,
    // so 9 and 10 are put after the role's own groups and before the common skill 20.
    const Case cases[] = {
        {{2, 4}, {9}, CampType::Atk, {1, 9, 3, 20, 21, 22}},          // D's position 1 has no replacement
        {{4}, {9, 10}, CampType::Atk, {1, 2, 3, 9, 10, 20, 21, 22}},  // unused replacements at the end
        {{}, {}, CampType::Def, {1, 2, 3, 20, 22}},                   // attacking heroes only get 21
    };
    for (const auto& c : cases) {
        // Reloaded before Hero() because the replacements are read while the role is built.
        Load(Tables().exclusiveConfigMap,
             {Row(61, "\"attrss\":[],\"skill_one\":[0],\"skill_start\":[" + Ints(c.repl) +
                          "],\"skill_change\":[" + Ints(c.rem) + "]")});
        EXPECT_EQ(Ids(Hero(c.camp, 0)->skills), c.want);
    }
}

// Group 1 names 5 and 5 names 6, so both stand directly behind 1 and ahead of 2. Condition type 4
// picks the form: value 0 means the first form and 1 the second, and the value is found at the
// same position as the 4 in type_con.
TEST_F(RoleStates, GroupsSortIntoListsAndFormSlotsAndRunesAreFollowedDepthFirst) {
    Skills({SkillRow(1, 1, 2, "\"trigger_skill\":[5,1]"),  // its own id is skipped
            SkillRow(5, 1, 2, "\"trigger_skill\":[6]"), SkillRow(6, 1, 2),
            SkillRow(2, 1, 1, "\"type_con\":[3,4],\"value\":[[9],[0]]"),
            SkillRow(3, 1, 1),  // a big skill without a form condition: in no slot
            SkillRow(4, 1, 0, "\"type_con\":[4],\"value\":[[1]]"),
            SkillRow(7, 2, 24, "\"trigger_skill\":[1]")});  // passive: runes not followed
    HeroRow("\"skillArray\":[1,2,3,4,7]");
    auto role = Hero();
    EXPECT_EQ(Ids(role->skills), (std::vector<int32_t>{1, 5, 6, 2, 3, 4, 7}));
    // Normal attack 4 and passive 7 are left out; big skill 3 is in although it fills no slot.
    EXPECT_EQ(Ids(role->activeSkills), (std::vector<int32_t>{1, 5, 6, 2, 3}));
    EXPECT_EQ(Ids(role->passiveSkills), (std::vector<int32_t>{7}));
    EXPECT_EQ(role->bigSkill()->Id, 2);
    EXPECT_EQ(role->normalSkill(), nullptr);  // the normal attack went to the second form
    // The form is read from this state mark at the time of the call, so bigSkill and normalSkill
    // switch without a rebuild.
    role->AddState(RoleStateType::TransformState, 1);
    EXPECT_EQ(role->bigSkill(), nullptr);
    EXPECT_EQ(role->normalSkill()->Id, 4);

    // A big skill without a form condition alone leaves the slot empty.
    HeroRow("\"skillArray\":[3]");
    EXPECT_EQ(Hero()->bigSkill(), nullptr);

    // GetSkill without isInit finds a group of the role; with it, always a new one.
    EXPECT_EQ(role->GetSkill(2, false), role->skills[3]);
    EXPECT_NE(role->GetSkill(2, true), role->skills[3]);
    EXPECT_THROW(role->GetSkill(77, false), BattleError);  // no such row
}

// Three configs that cannot be built: 6 leads to 7, 8 and back to 6; group 2 asks for form 2,
// where the slots are 0 and 1; group 3 has the condition without a value. Each must throw instead
// of recursing or filling a wrong slot.
TEST_F(RoleStates, RuneCyclesBadFormSlotsAndMissingGroupsRaise) {
    Skills({SkillRow(6, 1, 2, "\"trigger_skill\":[7]"), SkillRow(7, 1, 2, "\"trigger_skill\":[8]"),
            SkillRow(8, 1, 2, "\"trigger_skill\":[6]"), SkillRow(2, 1, 1, "\"type_con\":[4],\"value\":[[2]]"),
            SkillRow(3, 1, 1, "\"type_con\":[4]")});
    for (const char* ids : {"[6]", "[2]", "[3]"}) {
        SCOPED_TRACE(ids);
        HeroRow(std::string("\"skillArray\":") + ids);
        EXPECT_THROW(Hero(), BattleError);
    }

    HeroRow("\"skillArray\":[55]");  // no group row
    EXPECT_THROW(Hero(), BattleError);
}

// The search goes through the active groups in order, passes over big skills where they are not
// allowed and groups that cannot run, and asks the rules about the others. The first yes wins, and
// the normal attack is the fallback.
TEST_F(RoleStates, GetCurrSkillTakesTheFirstUsableActiveGroupThenTheNormalAttack) {
    Skills({SkillRow(1, 1, 1),         // big skill
            SkillRow(2, 1, 2, "", 5),  // locked below level 5: cannot run
            SkillRow(3, 1, 2), SkillRow(4, 1, 0, "\"type_con\":[4],\"value\":[[0]]")});
    HeroRow("\"skillArray\":[1,2,3,4]");
    auto game = Battle();

    struct Case {
        const char* what;
        bool inDungeon, autoSkill;
        CampType camp;
        std::map<int32_t, bool> conditions;
        int32_t want;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"outside a dungeon no big skill; 2 cannot run (not asked)",
         false,
         false,
         CampType::Atk,
         {},
         3,
         {"Condition 3"}},
        {"dungeon, attacker, no auto skill", true, false, CampType::Atk, {}, 3, {"Condition 3"}},
        {"dungeon with auto skills", true, true, CampType::Atk, {}, 1, {"Condition 1"}},
        {"dungeon, defender", true, false, CampType::Def, {}, 1, {"Condition 1"}},
        {"conditions fail: the normal attack", false, false, CampType::Atk, {{3, false}}, 4, {"Condition 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        battleCtrl->inDungeon = c.inDungeon;
        battleCtrl->autoSkill = c.autoSkill;
        // A group without an entry passes: with an empty map the rules say yes to 3.
        rules->conditions = c.conditions;
        auto role = Hero(c.camp);
        role->Ctrl = game.get();
        rules->calls.clear();
        ASSERT_NE(role->GetCurrSkill(), nullptr);
        EXPECT_EQ(role->GetCurrSkill()->Id, c.want);
        // Only the front of the log is compared, because GetCurrSkill ran twice above and may ask
        // again the second time.
        EXPECT_EQ(std::vector<std::string>(rules->calls.begin(), rules->calls.begin() + long(c.asked.size())),
                  c.asked);
    }
    auto role = Hero();
    role->AddState(RoleStateType::Silence, 1);
    EXPECT_EQ(role->GetCurrSkill(), nullptr);
    role->RemoveState(7, 1);
    role->normalSkill()->attackTime = LFloat(1);  // cooling down
    // Group 2 is locked, 3 now fails its condition and the normal attack is cooling down, so
    // nothing is left to return.
    rules->conditions = {{3, false}};
    EXPECT_EQ(role->GetCurrSkill(), nullptr);
}

TEST_F(RoleStates, SelectAttackAndSpeedProperties) {
    auto game = Battle();
    auto role = Hero();
    role->Ctrl = game.get();
    RoleTest::EventTrace trace;
    trace.Listen(*role, {B_EventType::BATTLE_ONQUICKNESSCHANGED});

    EXPECT_FALSE(role->CanSelect());  // not arrived, no state
    // Arrival alone is not enough: the role also needs a state before it can be selected. Reaching
    // the place fires trigger 24.
    role->SetIsToDest(true);
    EXPECT_EQ(rules->calls.back(), "Trig 24");
    EXPECT_FALSE(role->CanSelect());
    role->SetPlayerState(ActionType::Idle, true);
    EXPECT_TRUE(role->CanSelect());
    for (RoleStateType t : {RoleStateType::Exile, RoleStateType::Transform}) {
        role->AddState(t, 1);
        EXPECT_FALSE(role->CanSelect());
        role->RemoveState(int32_t(t), 1);
    }
    // The role locks itself, so its own switch to Fail below also turns the locked target into a
    // dead one.
    role->lockTarget = role;
    EXPECT_FALSE(role->NoLockTarget());
    role->SetPlayerState(ActionType::Fail, false);
    EXPECT_FALSE(role->CanSelect());
    EXPECT_TRUE(role->NoLockTarget());
    role->lockTarget = nullptr;

    // CanAttack is tested through state marks, the shift flag and autoFight; Confuse is a mark
    // that does not block it.
    EXPECT_TRUE(role->CanAttack());
    for (RoleStateType t : {RoleStateType::Silence, RoleStateType::Stun, RoleStateType::Exile,
                            RoleStateType::Falldown, RoleStateType::Flying}) {
        role->AddState(t, 1);
        EXPECT_FALSE(role->CanAttack()) << int32_t(t);
        role->RemoveState(int32_t(t), 1);
    }
    role->AddState(RoleStateType::Confuse, 1);
    EXPECT_TRUE(role->CanAttack());
    role->isShift = true;
    EXPECT_FALSE(role->CanAttack());
    role->isShift = false;
    battleCtrl->autoFight = false;
    EXPECT_FALSE(role->CanAttack());

    // Counts 2 and 3 both give a scale of 0.3, and Speed is scale times Quicken: 300 x 2 = 600
    // raw.
    role->SetPlayBigSkillCount(2);
    EXPECT_EQ(role->SpeedScale()._val, 300);
    role->SetPlayBigSkillCount(3);
    role->SetQuicken(LFloat(2));
    EXPECT_EQ(role->Speed()._val, 600);
    role->SetQuicken(LFloat(2));
    role->SetUseBigskill(true);
    EXPECT_EQ(role->PlayBigSkillCount(), 0);
    EXPECT_EQ(role->SpeedScale()._val, 1000);
    // Three events for three real changes: scale to 300, Quicken to 2, scale back to 1000. Going
    // from count 2 to 3 or setting the same Quicken again raises none.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"41", "41", "41"}));
}

TEST_F(RoleStates, StateSwitchMatrix) {
    Actives({1});
    HeroRow("\"skillArray\":[1]");
    auto role = Hero();
    RoleTest::EventTrace trace;
    trace.Listen(*role, {B_EventType::BATTLE_ONIDLE, B_EventType::BATTLE_ONDIED, B_EventType::BATTLE_ONMOVE,
                         B_EventType::SKILL_COMPLETE});
    struct Step {
        ActionType to;
        bool isInit;
        ActionType now;
        std::vector<std::string> events;
    };
    // The steps run on one role, each starting in the state the last one left, so their order is
    // part of the test. isInit is the way out of Fail, but a state the role lacks is refused with
    // a log line even then.
    const Step steps[] = {
        {ActionType::Idle, false, ActionType::Idle, {"3"}},
        {ActionType::Idle, false, ActionType::Idle, {}},  // no re-entry
        {ActionType::Move, false, ActionType::Move, {"4"}},
        {ActionType::Fail, false, ActionType::Fail, {"2:role 7"}},
        {ActionType::Idle, false, ActionType::Fail, {}},    // the dead stay dead
        {ActionType::Idle, true, ActionType::Idle, {"3"}},  // unless re-initialised
        {ActionType::Follow, true, ActionType::Idle, {}},   // a state the kind lacks
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(ActionTypeName(s.to));
        trace.lines.clear();
        role->SetPlayerState(s.to, s.isInit);
        EXPECT_EQ(role->State->Name(), s.now);
        EXPECT_EQ(trace.lines, s.events);
    }
    EXPECT_TRUE(log.Has("E hero id:10001 no state:Follow"));

    // Leaving Atk for Move or Buff keeps the cast; for anything else it stops it.
    role->currUseSkill = role->skills[0];
    for (ActionType next : {ActionType::Move, ActionType::Buff}) {
        role->SetPlayerState(ActionType::Atk, false);
        role->SetPlayerState(next, false);
        EXPECT_EQ(role->currUseSkill, role->skills[0]);
    }
    role->SetPlayerState(ActionType::Atk, false);
    trace.lines.clear();
    role->SetPlayerState(ActionType::Falldown, false);
    // Stopping the cast clears the group in use and marks it complete, and SKILL_COMPLETE is
    // raised once.
    EXPECT_EQ(role->currUseSkill, nullptr);
    EXPECT_TRUE(role->skills[0]->IsComplete);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"54:?"}));
}

TEST_F(RoleStates, SetDestArrivesAtOnceMarchesOrEntersOnTheSpotAfterItsTime) {
    RoleTest::EventTrace trace;
    auto here = Hero();
    trace.Listen(*here, {B_EventType::MOVE_DEST, B_EventType::BATTLE_ONIDLE, B_EventType::BATTLE_ONMOVE});
    // The role already stands at the origin, so there is no distance to cover and it turns Idle at
    // once.
    here->SetDest(LVector3());
    EXPECT_TRUE(here->isToDest());
    EXPECT_EQ(here->State->Name(), ActionType::Idle);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"3"}));  // no MOVE_DEST

    auto walker = Hero();
    walker->SetDest(LVector3(3, 0, 4));
    EXPECT_EQ(walker->State->Name(), ActionType::Shift);
    EXPECT_TRUE(walker->MoveToBattle);
    EXPECT_FALSE(walker->isToDest());
    EXPECT_EQ(walker->destPoint, LVector3(3, 0, 4));
    // The direction is normalised: (3, 0, 4) has length 5, giving 0.6 and 0.8, or 600 and 800 raw.
    EXPECT_EQ(walker->shiftDir, (LVector3(true, 600, 0, 800)));

    HeroRow("\"admission_type\":1,\"admission_time\":100");
    auto entrant = Hero();
    RoleTest::EventTrace entry;
    entry.Listen(*entrant, {B_EventType::MOVE_DEST});
    entrant->SetDest(LVector3(5, 0, 0));
    EXPECT_EQ(entrant->State->Name(), ActionType::Idle);
    EXPECT_EQ(entrant->get_position(), LVector3(5, 0, 0));
    // The role was placed directly, so no march target is set.
    EXPECT_EQ(entrant->destPoint, LVector3());
    const LFloat frame(true, 50);
    // The admission time of 100 ms takes two frames of 50 ms; the role counts as arrived after the
    // second, and MOVE_DEST is raised once.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(entrant->isToDest());
        entrant->Update(frame);
        entrant->LateUpdate();
    }
    EXPECT_TRUE(entrant->isToDest());
    EXPECT_EQ(entry.lines, (std::vector<std::string>{"5"}));

    entrant->Transform(LVector3(1, 1, 1), LVector3(0, 0, -1));
    EXPECT_EQ(entrant->get_position(), LVector3(1, 1, 1));
    EXPECT_EQ(entrant->get_forward(), LVector3(0, 0, -1));
}

TEST_F(RoleStates, StopAttackInitStateAndDispose) {
    Actives({1});
    HeroRow("\"skillArray\":[1]");
    auto role = Hero();
    RoleTest::EventTrace trace;
    trace.Listen(*role, {B_EventType::SKILL_COMPLETE, B_EventType::USED_BIGSKILL, B_EventType::DESTROY,
                         B_EventType::BATTLE_ONIDLE});
    role->currUseSkill = role->skills[0];
    role->useBigskill = true;
    role->endActionSkillGroupId = 1;
    int fired = 0;
    // With no delay this call would come due in the next step; fired staying at 0 shows that
    // StopAttack cancelled it through skillTimer.
    role->skillTimer = role->timer.DelayCall(LFloat(), [&] { ++fired; });
    rules->calls.clear();
    role->StopAttack();
    role->Update(LFloat(true, 50));
    role->LateUpdate();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(role->skillTimer, 0);
    EXPECT_EQ(role->endActionSkillGroupId, -1);
    EXPECT_EQ(rules->calls, (std::vector<std::string>{"SubSkillOver"}));
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"54:?", "21:7"}));

    // From here the role is given marks, rows, flags and a cooldown, so that InitState has
    // something to reset in the fields checked below.
    role->SetPlayerState(ActionType::Idle, true);
    role->AddState(8, 1);
    role->AddImmune(8);
    role->AddBuffAttr(3, AttrRow{}, false);
    role->SetIsToDest(true);
    role->isDie = true;
    role->KillCount = 3;
    role->speedScale = LFloat(true, 200);
    role->skills[0]->attackTime = LFloat(5);
    trace.lines.clear();
    role->InitState();
    // No state at all, not Idle: the role enters one only at the next SetPlayerState.
    EXPECT_EQ(role->State, nullptr);
    EXPECT_FALSE(role->isToDest() || role->isDie || role->isInitHp);
    EXPECT_EQ(role->KillCount, 0);
    EXPECT_EQ(role->speedScale._val, 1000);
    EXPECT_TRUE(role->stateList.Empty() && role->immuneList.empty() && role->buffAttrs.Empty());
    EXPECT_FALSE(role->CheckState(8));
    EXPECT_FALSE(role->skills[0]->IsComplete);  // the groups are reset
    EXPECT_EQ(role->skills[0]->attackTime._val, 0);
    EXPECT_EQ(role->skills.size(), 1u);  // lists are kept
    role->SetPlayerState(ActionType::Idle, true);
    EXPECT_TRUE(trace.lines.empty());  // every listener dropped

    // InitState removed the listeners, so the trace has to register again to see DESTROY.
    trace.Listen(*role, {B_EventType::DESTROY});
    role->Dispose();
    // The second call raises nothing, which is why DESTROY appears once.
    role->Dispose();
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"14"}));
    EXPECT_TRUE(role->disposeValue);
    EXPECT_TRUE(role->skills.empty());
    EXPECT_EQ(role->conf, nullptr);
    // A disposed role stays inert: its step, a switch and its timer do nothing.
    role->timer.DelayCall(LFloat(), [&] { ++fired; });
    role->Update(LFloat(true, 50));
    role->LateUpdate();
    EXPECT_EQ(fired, 0);
    role->SetPlayerState(ActionType::Idle, true);
    // isInit does not bring a disposed role back, although it does revive one in Fail.
    EXPECT_EQ(role->State, nullptr);
}

}  // namespace
}  // namespace Corvane
