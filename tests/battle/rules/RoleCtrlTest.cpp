/*
 * Exercises the battle's role registry: when a queued role joins, the order in which roles are
 * stepped, how a death or a repeated id is handled, and how role events reach the rules and the
 * combat turn. Build wires a registry and a probing rules controller into a bare battle, Role
 * makes roles that write their steps into the trace, and Step runs one frame. Many expectations
 * compare the trace in full, so tests call Take to drop entries from earlier steps. Build has to
 * come first, because Role points the new role at the battle Build created.
 */
#include <gtest/gtest.h>

#include "battle/rules/RulesFixture.h"

namespace Corvane {
namespace {

using Trace = std::vector<std::string>;

// A role that records its steps; id-only, so it carries no attribute rows.
class StepRole : public HeroPlayer {
public:
    // The base constructor gets just the id, so the side is set afterwards. It must be in place
    // before AddBattleRole, which takes no side of its own.
    StepRole(CampType side, int64_t id, Trace* trace) : HeroPlayer(id), trace_(trace) { camp = side; }
    void Update(LFloat dt) override {
        trace_->push_back(std::to_string(Id) + ".step");
        // Runs after the step is recorded and before the base update, so a test can change the
        // registry while it is still walking its roles.
        if (onStep) onStep();
        HeroPlayer::Update(dt);
    }
    void LateUpdate() override {
        trace_->push_back(std::to_string(Id) + ".late");
        HeroPlayer::LateUpdate();
    }
    void Dispose() override {
        // disposeValue is read before the base call, so a role whose flag is already set leaves no
        // further entry.
        if (!disposeValue) trace_->push_back(std::to_string(Id) + ".dispose");
        HeroPlayer::Dispose();
    }
    std::function<void()> onStep;

private:
    // Not owned: it points at the fixture's trace, so a role must not be stepped or disposed once
    // the fixture is gone.
    Trace* trace_;
};

// A rules controller that records the completion checks the registry asks for.
class ProbeBattleCtrl : public BattleCtrl {
public:
    ProbeBattleCtrl(GameCtrl& ctrl, Trace* trace) : BattleCtrl(ctrl), trace_(trace) {}
    // Stands in for the real check without calling it, so a death is noted here and cannot settle
    // the battle through this call.
    void CheckComplete(HeroPlayer* role) override {
        trace_->push_back("check " + (role ? std::to_string(role->Id) : std::string("null")));
    }

private:
    Trace* trace_;
};

// Uses Build in place of the base fixture's Start, so battle stays null in these tests and the
// rules controller is reached through probe.
class RoleCtrlTest : public RulesTest::RulesFixture {
protected:
    // A battle of the given type holding a registry and a probing rules controller, no entry.
    void Build(int32_t type = 3) {
        // Calling Build again replaces game, roles and probe without disposing the earlier battle,
        // so a test that loops has to dispose it first.
        game = std::make_shared<GameCtrl>(GameCtrl::Token{});
        roles = std::make_shared<RoleCtrl>(*game);
        probe = std::make_shared<ProbeBattleCtrl>(*game, &trace);
        probe->type = type;
        game->RoleCtrl = roles;
        game->BattleCtrl = probe;
    }
    std::shared_ptr<StepRole> Role(CampType side, int64_t id) {
        auto r = std::make_shared<StepRole>(side, id, &trace);
        r->Ctrl = game.get();
        return r;
    }
    void Step() {
        // The late pass starts after the update has gone over the roles, which is why a frame's
        // "step" entries all come before its "late" entries.
        roles->Update(LFloat(true, 50));
        roles->LateUpdate();
    }
    Trace Take() { return std::exchange(trace, {}); }

    Trace trace;
    std::shared_ptr<ProbeBattleCtrl> probe;
};

TEST_F(RoleCtrlTest, QueuedRolesJoinAtTheNextStepAndAreSteppedSideBySideInMapOrder) {
    Build();
    auto a = Role(CampType::Atk, 1), b = Role(CampType::Atk, 2), c = Role(CampType::Atk, 3);
    auto d = Role(CampType::Def, 4), n = Role(CampType::Neutral, 5);
    // Neutral and defender are queued first to show that the step order goes by side (attackers,
    // defenders, neutrals) and not by the order of adding.
    for (auto& r : {n, d, a, b, c}) roles->AddBattleRole(r);
    EXPECT_TRUE(roles->CurrTeamIndex.Empty());
    Step();
    EXPECT_EQ(Take(), (Trace{"1.step", "2.step", "3.step", "4.step", "5.step", "1.late", "2.late", "3.late",
                             "4.late", "5.late"}));

    // B dies: still stepped in its frame, removed at the top of the next with one check before
    // any role steps. A role queued in the same frame joins before that removal (a new place).
    Kill(b);
    auto e = Role(CampType::Atk, 6);
    roles->AddBattleRole(e);
    // Closes the frame in which B died. Take then drops its entries, so the next expected list
    // begins with the following step.
    roles->LateUpdate();
    Take();
    Step();
    EXPECT_EQ(Take(), (Trace{"check 2", "1.step", "3.step", "6.step", "4.step", "5.step", "1.late", "3.late",
                             "6.late", "4.late", "5.late"}));

    // A role queued during the role steps waits for the next frame, and takes B's freed place.
    auto late = Role(CampType::Atk, 7);
    a->onStep = [&] { roles->AddBattleRole(late); };
    roles->Update(LFloat(true, 50));
    // Cleared so that the next update does not add role 7 a second time.
    a->onStep = nullptr;
    EXPECT_FALSE(roles->CurrTeamIndex.ContainsKey(7));
    Take();
    roles->Update(LFloat(true, 50));
    // Role 7 sits in the place role 2 left, between 1 and 3. Role 6 stays behind 3, because it
    // joined while 2 still held that place.
    EXPECT_EQ(Take(), (Trace{"1.step", "7.step", "3.step", "6.step", "4.step", "5.step"}));

    // The combat code walks the same roles in the same places.
    std::vector<int64_t> ids, combatIds;
    for (const auto& e : roles->CurrTeamIndex) ids.push_back(e.key);
    for (const auto& e : *roles->CombatMaps()->CurrTeamIndex) {
        combatIds.push_back(e.key);
        // The combat maps hold the roles under another type, so the cast brings both sides back to
        // HeroPlayer before the addresses are compared.
        EXPECT_EQ(dynamic_cast<HeroPlayer*>(e.value.get()), roles->CurrTeamIndex.Find(e.key)->get());
    }
    EXPECT_EQ(combatIds, ids);
    EXPECT_EQ(roles->CombatMaps()->CurrHostileTeamIndex->Count(), 1u);
    roles->Dispose();
    EXPECT_TRUE(roles->CombatMaps()->CurrTeamIndex->Empty());
}

TEST_F(RoleCtrlTest, SameIdReplacesAtOnceAndTheOldRoleLosesTheListeners) {
    Build();
    auto old = Role(CampType::Atk, 1);
    roles->AddBattleRole(old, 2);
    Step();
    auto clone = Role(CampType::Atk, 1);
    // Id 1 is already in the map, so the clone goes straight in without a step and nothing is
    // queued.
    roles->AddBattleRole(clone);
    EXPECT_EQ(*roles->CurrTeamIndex.Find(1), clone);
    EXPECT_EQ(roles->QueuedAdditions(), 0u);
    Kill(old);  // the registry no longer hears it
    Take();
    Step();
    // There is no "check 1" entry: the old role's death did not reach the registry, and the clone
    // steps alone under the id.
    EXPECT_EQ(Take(), (Trace{"1.step", "1.late"}));
    EXPECT_EQ(roles->CurrTeam[2], old);  // only its own listener frees a slot
    // Two queued roles of one id: the next step fails with the duplicate key.
    roles->AddBattleRole(Role(CampType::Def, 9));
    roles->AddBattleRole(Role(CampType::Def, 9));
    // Id 9 was not in the map at either call, so both roles went to the queue and the clash
    // surfaces when the update moves them over.
    EXPECT_THROW(roles->Update(LFloat(true, 50)), BattleError);
}

TEST_F(RoleCtrlTest, FightStartsOnceWhenTheLastSlottedRoleArrives) {
    Build();
    auto a = Role(CampType::Atk, 1), d = Role(CampType::Def, 2), n = Role(CampType::Neutral, 3);
    auto loose = Role(CampType::Def, 4);
    roles->AddBattleRole(a, 0);
    roles->AddBattleRole(d, 1);
    // A slot does not make a neutral role count: n reports no arrival, yet the fight starts below.
    roles->AddBattleRole(n, 0);
    roles->AddBattleRole(loose);  // not waited for
    a->SetIsToDest(true);
    a->DispatchEvent(B_EventType::MOVE_DEST);
    // d is still on its way. No step has run either, so arrivals are heard from the moment a role
    // is added, not from when it joins the map.
    EXPECT_FALSE(probe->AutoFight());
    turn->calls.clear();
    d->SetIsToDest(true);
    d->DispatchEvent(B_EventType::MOVE_DEST);
    EXPECT_TRUE(probe->AutoFight());
    d->DispatchEvent(B_EventType::MOVE_DEST);
    EXPECT_EQ(rules->calls, (std::vector<std::string>{"Trig 24", "Trig 24", "Trig 1", "Trig 1", "Trig 1"}));
}

TEST_F(RoleCtrlTest, BigSkillsStopTheClockAndReachEveryRoleExceptInTheIdleBattle) {
    for (int32_t type : {3, 1000}) {
        SCOPED_TRACE(type);
        Build(type);
        turn->calls.clear();
        auto a = Role(CampType::Atk, 1), d = Role(CampType::Def, 2);
        roles->AddBattleRole(a, 0);
        roles->AddBattleRole(d, 0);
        Step();
        // std::any keeps the exact type, so the id is passed as int64_t; a plain 1 would be stored
        // as an int.
        a->DispatchEvent(B_EventType::USE_BIGSKILL, std::any(int64_t{1}));
        d->DispatchEvent(B_EventType::USE_BIGSKILL, std::any(int64_t{2}));
        a->DispatchEvent(B_EventType::USED_BIGSKILL, std::any(int64_t{1}));
        if (type == 1000) {
            EXPECT_TRUE(turn->calls.empty());
            EXPECT_FALSE(probe->PlayPause);
            Kill(a);  // the death listener is there in every battle
            Step();
            EXPECT_FALSE(roles->CurrTeamIndex.ContainsKey(1));
            EXPECT_EQ(Take().front(), "1.step");  // no completion check in the idle battle
            continue;
        }
        // Each entry reads as role told, then caster: "use 2<-1" means role 2 is told that role 1
        // casts. Both sides hear both casts.
        EXPECT_EQ(turn->calls, (std::vector<std::string>{"use 1<-1", "use 2<-1", "use 1<-2", "use 2<-2",
                                                          "used 1<-1", "used 2<-1"}));
        EXPECT_TRUE(probe->PlayPause);
        // Two casts began and one has ended, 2 - 1 = 1, so the pause still holds.
        EXPECT_EQ(probe->usebigskillCout, 1);
        d->DispatchEvent(B_EventType::USED_BIGSKILL, std::any(int64_t{2}));
        d->DispatchEvent(B_EventType::USED_BIGSKILL, std::any(int64_t{2}));
        // The first of the two calls takes the count from 1 to 0 and lifts the pause; the extra
        // one leaves it at 0 instead of -1.
        EXPECT_FALSE(probe->PlayPause);
        EXPECT_EQ(probe->usebigskillCout, 0);
        // The next Build overwrites game, and TearDown disposes just the battle held at the end.
        game->Dispose();
    }
}

TEST_F(RoleCtrlTest, PassiveBroadcastsAndTheAutoBigSkillCheckWalkTheMaps) {
    Build();
    auto a = Role(CampType::Atk, 1), b = Role(CampType::Atk, 2), d = Role(CampType::Def, 3);
    for (auto& r : {d, b, a}) roles->AddBattleRole(r);
    Step();
    turn->calls.clear();
    a->DispatchEvent(B_EventType::BATTLE_ONHURT, std::any(1));
    b->DispatchEvent(B_EventType::BATTLE_ONKILL, std::any(1));
    d->DispatchEvent(B_EventType::BATTLE_ONDEATH, std::any(1));
    // Whichever role raises the event, all three are told, attackers first in map order (2 was
    // added before 1). Hurt, kill and death arrive as triggers 20, 13 and 10.
    EXPECT_EQ(turn->calls, (std::vector<std::string>{"trig 2 20", "trig 1 20", "trig 3 20", "trig 2 13", "trig 1 13",
                                                      "trig 3 13", "trig 2 10", "trig 1 10", "trig 3 10"}));
    turn->calls.clear();
    turn->canCast = true;
    roles->CheckBigSkill();
    // canCast answers yes for role 3 as well, so its absence shows that this check goes over the
    // attackers alone.
    EXPECT_EQ(turn->calls, (std::vector<std::string>{"cast 2 auto", "cast 1 auto"}));
}

TEST_F(RoleCtrlTest, SlotsAndFreeSlotSearch) {
    Build();
    for (int32_t i = 0; i < 5; ++i) {
        // The search gives the lowest free slot. A slot is taken as soon as the role is added, so
        // the answers run 0 to 4 without a step.
        EXPECT_EQ(roles->GetHeroBattlePoint(CampType::Atk), i);
        roles->AddBattleRole(Role(CampType::Atk, 10 + i), i);
    }
    EXPECT_EQ(roles->GetHeroBattlePoint(CampType::Atk), -1);  // slot 5 is never offered
    EXPECT_EQ(roles->GetHeroBattlePoint(CampType::Def), 0);
    EXPECT_EQ(roles->GetHeroBattlePoint(CampType::Neutral), -1);
    // Slot 6 lies outside the team and is refused with an error rather than ignored.
    EXPECT_THROW(roles->AddBattleRole(Role(CampType::Atk, 20), 6), BattleError);
}

TEST_F(RoleCtrlTest, DisposeDisposesEveryRoleItHeldOnce) {
    Build();
    auto a = Role(CampType::Atk, 1), dead = Role(CampType::Atk, 2), replaced = Role(CampType::Def, 3);
    roles->AddBattleRole(a);
    roles->AddBattleRole(dead);
    roles->AddBattleRole(replaced);
    Step();
    roles->AddBattleRole(Role(CampType::Def, 3));  // replaces at once
    Kill(dead);
    Step();
    auto queued1 = Role(CampType::Atk, 4), queued2 = Role(CampType::Atk, 5);
    roles->AddBattleRole(queued1);
    roles->AddBattleRole(queued2);
    Take();
    roles->Dispose();
    Trace t = Take();
    // Sorted because the order of disposal is not part of the test. Id 3 appears twice, once for
    // the replaced role and once for its replacement.
    std::sort(t.begin(), t.end());
    EXPECT_EQ(t, (Trace{"1.dispose", "2.dispose", "3.dispose", "3.dispose", "4.dispose", "5.dispose"}));
    roles->Dispose();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(roles->CurrTeamIndex.Empty());
    EXPECT_EQ(roles->QueuedAdditions(), 0u);
}

}  // namespace
}  // namespace Corvane
