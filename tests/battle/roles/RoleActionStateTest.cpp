#include <gtest/gtest.h>

#include "battle/roles/HeroRole.h"
#include "battle/roles/PetRole.h"
#include "battle/roles/PlayerAction.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillEffect.h"

namespace Corvane {
namespace {

using namespace RoleTest;  // NOLINT: the test support's rows and stand-ins
// The raw value counts thousandths, so a frame is 0.05 and two steps bring TimeCount to a raw 100.
const LFloat kFrame(true, 50);

class RoleActions : public RoleTest::RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        const std::string attrs = "\"attrs\":" + Ints(Values(10000));
        // The hero row names pet 30001, which needs a row of its own; the pet test takes the
        // hero's first pet from here.
        Load(Tables().heroConfigMap, {Row(kHero, attrs + ",\"pet_follow\":[30001]"), Row(30001, "")});
        LoadLevelRows();
        role = Make(1);
        target = Make(2);
        target->SetDest(LVector3());  // arrived and idle: selectable
        // Clearing the calls and listening last keeps what setup itself causes out of both logs.
        rules->calls.clear();
        trace.Listen(
            *role, {B_EventType::BATTLE_ONIDLE, B_EventType::BATTLE_ONMOVE, B_EventType::BATTLE_ONFALLDOWN});
    }
    void TearDown() override {
        // A test may end with the target still locked, so the role lets go of it before the base
        // teardown.
        role->lockTarget = nullptr;
        RoleFixture::TearDown();
    }
    static std::shared_ptr<HeroRole> Make(int64_t id) {
        RoleBaseData data;
        data.heroId = id;
        data.heroUnid = kHero;
        data.RoleAttrType = {1};
        return HeroRole::Create(CampType::Atk, data);
    }
    void Step(HeroPlayer& r) {
        // Update can replace r.State, as when idle turns into attack, so the call goes through a
        // local copy of the pointer.
        auto state = r.State;
        state->Update(kFrame);
    }
    std::shared_ptr<HeroRole> role, target;
    // Here an event is logged as its number: 3 for idle, 4 for move, 17 for falldown.
    RoleTest::EventTrace trace;
};

TEST_F(RoleActions, EnterRestartsTheTimeCountAndARepeatedSwitchKeepsIt) {
    role->SetPlayerState(ActionType::Idle, true);
    Step(*role);
    Step(*role);
    EXPECT_EQ(role->State->TimeCount._val, 100);
    // Without the force flag, switching to the current state does nothing: the count stays at 100
    // and no second "3" is logged.
    role->SetPlayerState(ActionType::Idle, false);
    EXPECT_EQ(role->State->TimeCount._val, 100);
    role->SetPlayerState(ActionType::Transform, false);
    role->SetPlayerState(ActionType::Idle, false);
    EXPECT_EQ(role->State->TimeCount._val, 0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"3", "3"}));
}

TEST_F(RoleActions, IdleAttacksAtkAndBuffStepTheAttackFalldownWaitsForItsMark) {
    role->SetPlayerState(ActionType::Idle, true);
    Step(*role);
    EXPECT_EQ(role->State->Name(), ActionType::Idle);
    rules->attack = true;
    Step(*role);
    EXPECT_EQ(role->State->Name(), ActionType::Atk);
    Step(*role);
    role->SetPlayerState(ActionType::Buff, false);
    Step(*role);
    role->SetPlayerState(ActionType::Transform, false);  // leaving Buff with no effect handed over
    Step(*role);
    role->SetPlayerState(ActionType::Shift, false);
    Step(*role);
    // The four attacks come from the idle step the rules turned down, the idle step they accepted,
    // the Atk step and the Buff step. The Transform step adds no call.
    EXPECT_EQ(rules->calls, (std::vector<std::string>{"Attack", "Attack", "Attack", "Attack", "Shift"}));

    role->AddState(RoleStateType::Falldown, 3);
    trace.lines.clear();
    role->SetPlayerState(ActionType::Falldown, false);
    Step(*role);
    EXPECT_EQ(role->State->Name(), ActionType::Falldown);
    // Removes the mark added above, with 13 as the state's number and the same second argument, 3.
    // The next step then leaves Falldown for Idle, even though the rules would still accept an
    // attack.
    role->RemoveState(13, 3);
    Step(*role);
    EXPECT_EQ(role->State->Name(), ActionType::Idle);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"17", "3"}));
}

TEST_F(RoleActions, LeavingTheBuffStateEndsItsEffect) {
    auto record = std::make_shared<BattleEffectInfo>();
    record->skillEffect = std::make_shared<SkillEffectConfig>();
    auto effect = std::make_shared<SkillEffect>(SkillEffect::Token{}, nullptr, 1, record);
    role->SetPlayerState(ActionType::Idle, true);
    role->SetPlayerState(ActionType::Buff, false);
    role->State->SetEffect(effect);
    role->SetPlayerState(ActionType::Buff, false);  // no re-entry: the effect stays
    // Reading the flag before and after the exit shows that leaving Buff is what sets it.
    EXPECT_FALSE(effect->DelayDestroy());
    role->SetPlayerState(ActionType::Idle, false);
    EXPECT_TRUE(effect->DelayDestroy());
}

TEST_F(RoleActions, MoveWalksTowardASelectableTargetUntilInReach) {
    Skills({SkillRow(1, 1, 2, "\"distance\":30000")});  // reach 3, kept squared
    const auto skill = std::make_shared<SkillGroupInfo>(Tables().skillGroupConfigMap.GetConfig(1), 1);
    // Reach 3 squared is 9, held as raw 9000. A target at (3,0,0) is at 9 and counts as in reach,
    // while (3,0,1) gives 10 and does not.
    ASSERT_EQ(skill->Distance._val, 9000);
    struct Case {
        const char* what;
        bool hasTarget, selectable, hasSkill;
        LVector3 at;
        ActionType want;
        // Whether Run was the step's one rules call; it is expected even when the step ends in Atk
        // or Idle.
        bool ran;
    };
    const Case cases[] = {
        {"no target", false, true, true, LVector3(1, 0, 0), ActionType::Idle, false},
        {"target not selectable", true, false, true, LVector3(1, 0, 0), ActionType::Idle, false},
        {"in reach", true, true, true, LVector3(3, 0, 0), ActionType::Atk, true},
        {"out of reach", true, true, true, LVector3(3, 0, 1), ActionType::Move, true},
        {"no skill, no owner", true, true, false, LVector3(9, 0, 0), ActionType::Idle, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Passing through a forced Idle makes Move a fresh entry, also after the case that ends
        // still in Move.
        role->SetPlayerState(ActionType::Idle, true);
        role->SetPlayerState(ActionType::Move, false);
        role->lockTarget = c.hasTarget ? target : nullptr;
        role->currUseSkill = c.hasSkill ? skill : nullptr;
        target->set_position(c.at);
        if (!c.selectable) target->AddState(RoleStateType::Exile, 1);
        rules->calls.clear();
        Step(*role);
        EXPECT_EQ(role->State->Name(), c.want);
        EXPECT_EQ(rules->calls.size() == 1 && rules->calls[0] == "Run", c.ran);
        // Takes the Exile mark off again so that the next case starts with a selectable target.
        target->RemoveState(12, 1);
    }
}

TEST_F(RoleActions, PetsFollowAtTheirThresholdsAndAttackThroughTheirOwner) {
    auto& pet = *role->pets.at(0);
    RoleTest::EventTrace petTrace;
    petTrace.Listen(pet, {B_EventType::BATTLE_ONIDLE, B_EventType::BATTLE_ONMOVE});
    struct Case {
        LFloat x;  // distance along x
        ActionType want;
        // True when the step puts the pet on its owner's position; otherwise the step must leave
        // it where it started.
        bool putOnOwner;
    };
    // Both limits are strict: above 25 squared the pet jumps and stays in Follow, above 1 it
    // starts to move, and at exactly 1 it stays put.
    const Case cases[] = {
        {LFloat(true, 5100), ActionType::Follow, true},   // squared 26.01
        {LFloat(true, 5000), ActionType::Move, false},    // exactly 25.0 squared: no jump
        {LFloat(true, 4900), ActionType::Move, false},    // squared 24.01
        {LFloat(true, 1000), ActionType::Follow, false},  // exactly 1.0 squared
    };
    role->set_position(LVector3(10, 0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x._val);
        pet.SetPlayerState(ActionType::Follow, true);
        const LVector3 start(LFloat(10) + c.x, LFloat(), LFloat());
        pet.set_position(start);
        Step(pet);
        EXPECT_EQ(pet.State->Name(), c.want);
        EXPECT_EQ(pet.get_position(), c.putOnOwner ? role->get_position() : start);
    }
    // Moving without a target goes back to following; PetAtk raises the move event.
    petTrace.lines.clear();
    pet.SetPlayerState(ActionType::Move, false);
    Step(pet);
    EXPECT_EQ(pet.State->Name(), ActionType::Follow);
    pet.SetPlayerState(ActionType::Atk, false);
    // Entering Move logs 4, falling back to Follow logs 3, and the attack logs 4 again.
    EXPECT_EQ(petTrace.lines, (std::vector<std::string>{"4", "3", "4"}));
}

}  // namespace
}  // namespace Corvane
