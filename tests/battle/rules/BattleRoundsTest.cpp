/*
 * Plays battles through to the end of their rounds and checks when a round is decided, what result
 * is reported and what happens between rounds. A test starts a battle, steps a frame so the roles
 * are registered, then kills roles or lets the clock run; the next frame removes the dead and
 * checks the round, and the outcome lands in results. A frame is 50 ms, and the frame counts in
 * the tests are worked out from that. Tests that play several battles must reset the record and
 * results before each one and dispose the game and clear the timers after it.
 */
#include <gtest/gtest.h>

#include "battle/skills/BattleEffectInfo.h"
#include "battle/roles/SummonRole.h"
#include "battle/rules/RulesFixture.h"

namespace Corvane {
namespace {

using RulesTest::ModeRow;

class BattleRoundsTest : public RulesTest::RulesFixture {
protected:
    // One attacking team (10001, 10002) and one defending team (10003 and a device).
    void Duel(const ModeRow& mode) {
        Modes({mode});
        info.exeClass = mode.id;
        info.players.push_back(Team(CampType::Atk, {10001, 10002}, 100));
        info.playersDef.push_back(Team(CampType::Def, {10003, 10009}, 300));
        Start();
        // This frame takes the roles into the id maps, which the tests' look-ups by id rely on.
        Frames(1);
        Arrive();
    }
    void KillCounting(CampType camp) {
        // The victims are gathered first so that no death can change the map while it is walked.
        // Roles whose config has hero_type 1 are left alive; a role without a config is not.
        std::vector<std::shared_ptr<HeroPlayer>> victims;
        for (const auto& e : *roles->MapOf(camp))
            if (!(e.value->conf && e.value->conf->hero_type == 1)) victims.push_back(e.value);
        for (const auto& r : victims) Kill(r);
    }
};

TEST_F(BattleRoundsTest, SingleRoundOutcomes) {
    struct Case {
        const char* name;
        std::vector<int32_t> cs;
        int deaths;  // 0: time-out, 1: the defenders' counting roles, 2: the attackers'
        BattleResult result;
    };
    // The first number of condition_settlement decides what a time-out or a loss is worth: with 1
    // both give false, with 0 both give true.
    const std::vector<Case> cases = {
        {"defenders gone", {1, 1}, 1, {true}},  {"attackers gone", {1, 1}, 2, {false}},
        {"time-out", {1, 1}, 0, {false}},       {"time-out counts as win", {0, 1}, 0, {true}},
        {"loss counts as win", {0, 1}, 2, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModeRow mode;
        mode.condition_settlement = c.cs;
        info = BattleDataInfo{};
        info.randIntSeed = 7845;
        results.clear();
        Duel(mode);
        EXPECT_TRUE(battle->AutoFight());
        if (c.deaths) {
            KillCounting(c.deaths == 1 ? CampType::Def : CampType::Atk);
            Frames(1);  // the registry step removes them and checks
        } else {
            // 90 s at 50 ms a frame make 1800 frames, so the clock is one frame short of zero
            // after these.
            Frames(1798);  // with the frame Duel stepped: 1799 frames
            EXPECT_TRUE(results.empty());
            Frames(1);
        }
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        EXPECT_FALSE(battle->startTimer);
        EXPECT_FALSE(battle->AutoFight());
        // TimerMgr is shared by the battles of this loop; once cleared, it cannot run this
        // battle's timers during the next.
        game->Dispose();
        TimerMgr::Clear();
    }
}

TEST_F(BattleRoundsTest, TheBattleKeepsItsRecordAfterTheCallerLetsItGo) {
    // Two rounds: the second round's teams come out of the record long after the caller dropped it.
    const ModeRow mode = ModeRow::TwoRounds();
    Modes({mode});
    auto own = std::make_shared<BattleDataInfo>();
    own->exeClass = mode.id;
    own->randIntSeed = 7845;
    for (int t = 0; t < 2; ++t) {
        own->players.push_back(Team(CampType::Atk, {10001, 10002}, 100 + 10 * t));
        own->playersDef.push_back(Team(CampType::Def, {10003}, 300 + 10 * t));
    }
    game = GameCtrl::Create(own, [this](const BattleResult& r) { results.push_back(r); }, false, factory);
    std::weak_ptr<BattleDataInfo> held = own;
    own.reset();
    EXPECT_FALSE(held.expired());
    battle = std::dynamic_pointer_cast<BattleCtrl>(game->BattleCtrl);
    roles = std::dynamic_pointer_cast<RoleCtrl>(game->RoleCtrl);
    Frames(1);
    Arrive();
    KillCounting(CampType::Def);
    bool secondRound = false;
    // Round two is known by defender 310, who is only in the second team. The limit of 400 frames
    // (20 s) ends the loop if that round does not come.
    for (int frame = 0; frame < 400 && !secondRound; ++frame) {
        Frames(1);
        for (const auto& r : roles->CurrHostileTeam) secondRound = secondRound || (r && r->Id == 310);
    }
    EXPECT_TRUE(secondRound);
    game->Dispose();
    // The record is freed only when its last owner goes, so the test first gives up its pointers
    // to the game and both controllers.
    game.reset();
    battle.reset();
    roles.reset();
    EXPECT_TRUE(held.expired());
    TimerMgr::Clear();
}

TEST_F(BattleRoundsTest, SpecialRoleDeathDecidesBySide) {
    for (const bool defender : {true, false}) {
        SCOPED_TRACE(defender);
        ModeRow mode;
        mode.condition_settlement = {1, 3};
        mode.role_spe = {10002};
        info = BattleDataInfo{};
        results.clear();
        Modes({mode});
        info.exeClass = 3;
        info.players.push_back(Team(CampType::Atk, {10001, 10002}, 100));
        info.playersDef.push_back(Team(CampType::Def, {10001, 10002}, 300));
        Start();
        Frames(1);
        // Role 10002 is the second member of each team, hence ids 301 and 101. Its partner 10001
        // stays alive, so this death alone ends the round: a win if the defender fell, a loss if
        // the attacker did.
        Kill(defender ? *roles->CurrHostileTeamIndex.Find(301) : *roles->CurrTeamIndex.Find(101));
        Frames(1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], BattleResult{defender});
        game->Dispose();
        TimerMgr::Clear();
    }
}

TEST_F(BattleRoundsTest, DamageIsTalliedOnlyForDamageSettlement) {
    auto effect = std::make_shared<SkillEffectConfig>();
    effect->eff_type = 1;
    for (const int32_t highest : {2, 3}) {
        SCOPED_TRACE(highest);
        ModeRow mode;
        mode.condition_settlement = {0, highest};
        mode.link_Target = {0};
        mode.take_damage = 100;
        info = BattleDataInfo{};
        results.clear();
        Duel(mode);
        auto hit = std::make_shared<BattleEffectInfo>();
        hit->skillEffect = effect;
        hit->damage = 60;
        // Two hits of 60 make 120, over the limit of 100. The result is there right after the
        // second call, with no frame stepped between. With 3 as the second number of
        // condition_settlement the same hits are not added up.
        battle->OnBattle(hit);
        EXPECT_TRUE(results.empty());
        battle->OnBattle(hit);
        if (highest == 2) {
            EXPECT_EQ(*battle->damageCount.Find(0), 120);
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0], BattleResult{true});
        } else {
            EXPECT_TRUE(battle->damageCount.Empty());
            EXPECT_TRUE(results.empty());
        }
        game->Dispose();
        TimerMgr::Clear();
    }
}

TEST_F(BattleRoundsTest, ArenaRoundsEndAtTheSettlementCountUnlessEveryTeamFights) {
    for (const int32_t fightall : {1, 0}) {
        SCOPED_TRACE(fightall);
        ModeRow arena;
        arena.num_team = 3;
        arena.fun_settlement = 2;
        // Mind the sense of this flag: with 1 the battle stops after 2 wins (fun_settlement), with
        // 0 all three teams fight.
        arena.fightall = fightall;
        arena.refresh_squad = 0;
        arena.small_time = "[[0],[0],[0]]";
        info = BattleDataInfo{};
        results.clear();
        Modes({arena});
        info.exeClass = 3;
        for (int t = 0; t < 3; ++t) {
            info.players.push_back(Team(CampType::Atk, {10001}, 100 + 10 * t));
            info.playersDef.push_back(Team(CampType::Def, {10002}, 300 + 10 * t));
        }
        Start();
        Frames(1);
        int rounds = 0;
        int newRounds = 0;
        for (int guard = 0; guard < 5 && results.empty(); ++guard) {
            Arrive();
            KillCounting(CampType::Def);
            Frames(1);
            ++rounds;
            if (!results.empty()) break;
            // The next round waits its interval (5 s; the last one again once the queue is
            // empty), then brings fresh teams.
            const int32_t before = battle->winCount;
            // The frame that scheduled it counts toward the wait.
            Frames(98);
            // 5 s are 100 frames: the one that ended the round and these 98 make 99, so the new
            // round opens on the next.
            EXPECT_FALSE(battle->startTimer);
            Frames(1);
            ++newRounds;
            EXPECT_EQ(battle->winCount, before);
            EXPECT_TRUE(battle->startTimer);
            Frames(1);
        }
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], BattleResult(fightall ? 2 : 3, true));
        EXPECT_EQ(newRounds, fightall ? 1 : 2);
        game->Dispose();
        TimerMgr::Clear();
    }
}

TEST_F(BattleRoundsTest, RoundEndCountsOnceAndTrialBattlesIgnoreDeaths) {
    ModeRow mode;
    Duel(mode);
    // The first call settles the round; the second, with the opposite outcome, changes neither the
    // result nor failCount.
    battle->OnAfterBattle(true);
    battle->OnAfterBattle(false);
    EXPECT_EQ(battle->battleResult, BattleResult{true});
    EXPECT_EQ(battle->failCount, 0);
    game->Dispose();
    TimerMgr::Clear();

    ModeRow trial;
    trial.id = 999;
    info = BattleDataInfo{};
    results.clear();
    Duel(trial);
    // In mode 999 the counting defenders can all die and, 25 frames later, the clock still runs
    // and no result has come.
    KillCounting(CampType::Def);
    Frames(25);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(battle->startTimer);
}

TEST_F(BattleRoundsTest, ResultRowsListAttackersThenDefendersWithoutSummonsInExactJson) {
    ModeRow mode;
    Duel(mode);
    auto summoner = *roles->CurrHostileTeamIndex.Find(300);
    auto summon = SummonRole::Create(summoner, Record(10004, 900));
    roles->AddBattleRole(summon);
    Kill(*roles->CurrTeamIndex.Find(101));
    roles->Update(LFloat());  // summon joins, the dead attacker leaves
    const auto rows = battle->ResultRows();
    std::vector<int64_t> ids;
    for (const auto& r : rows) ids.push_back(r.Id);
    // Attacker 101 has left the registry, so it has no row, and neither has the summon, though its
    // summoner 300 does.
    EXPECT_EQ(ids, (std::vector<int64_t>{100, 300, 301}));

    BattleResultInfo row;
    row.Cid = 10001;
    row.Id = 1700000000001;
    row.IsDie = true;
    // The values run from -1 to 30, so a minus sign is covered as well.
    for (std::size_t i = 0; i < row.Attrs.size(); ++i) row.Attrs[i] = int32_t(i) - 1;
    std::string attrs = "-1";
    for (int i = 1; i < 32; ++i) attrs += "," + std::to_string(i - 1);
    EXPECT_EQ(BattleCtrl::ResultJson({row, BattleResultInfo{}}),
              "[{\"Cid\":10001,\"Id\":1700000000001,\"IsDie\":true,\"Attrs\":[" + attrs +
                  "]},{\"Cid\":0,\"Id\":0,\"IsDie\":false,\"Attrs\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                  "0,0,0,0,0,0,0,0]}]");
    EXPECT_EQ(BattleCtrl::ResultJson({}), "[]");
}

TEST_F(BattleRoundsTest, RecordedCastsFireOnTheExactClockValue) {
    // Times are what the clock shows in ms, falling by 50 a frame: 89950 comes on frame 1 and
    // 89850 on frame 3. 89925 lies between 89950 and 89900, so its cast is skipped and not made up
    // later, as the last 40 frames confirm.
    info.AddOperationInfo(100, 90000 - 50);  // the round's first running frame
    info.AddOperationInfo(101, 90000 - 50);
    info.AddOperationInfo(300, 90000 - 50);  // a defender: not asked
    info.AddOperationInfo(101, 90000 - 75);  // never a clock value
    info.AddOperationInfo(100, 90000 - 150);
    ModeRow mode;
    Duel(mode);  // one frame stepped
    auto casts = [&] {
        std::vector<std::string> out;
        for (const auto& c : turn->calls)
            if (c.rfind("cast", 0) == 0) out.push_back(c);
        return out;
    };
    EXPECT_EQ(casts(), (std::vector<std::string>{"cast 100 manual", "cast 101 manual"}));
    Frames(1);
    EXPECT_EQ(casts().size(), 2u);
    Frames(1);
    EXPECT_EQ(casts().size(), 3u);
    Frames(40);
    EXPECT_EQ(casts().size(), 3u);
}

TEST_F(BattleRoundsTest, TheClockStandsWhileABigSkillPlays) {
    ModeRow mode;
    Duel(mode);
    const LFloat before = battle->PlayTimeCount;
    auto caster = *roles->CurrTeamIndex.Find(100);
    // Frames between the caster's two events leave the clock alone; the 10 after the second take
    // off 10 x 50 ms = 0.5 s.
    caster->DispatchEvent(B_EventType::USE_BIGSKILL, std::any(int64_t{100}));
    Frames(10);
    EXPECT_EQ(battle->PlayTimeCount, before);
    caster->DispatchEvent(B_EventType::USED_BIGSKILL, std::any(int64_t{100}));
    Frames(10);
    EXPECT_EQ(battle->PlayTimeCount, before - LFloat(true, 500));
}

TEST_F(BattleRoundsTest, SubstituteFillsTheFirstFreeSlotAfterADeath) {
    ModeRow mode;
    mode.support_type = 2;
    Modes({mode});
    info.players.push_back(Team(CampType::Atk, {10001}, 100));
    info.playersDef.push_back(Team(CampType::Def, {10003}, 300));
    const auto sub = Hero(CampType::Atk, 10002, 500);
    info.atkSubs.push_back(sub);
    Start();
    Frames(1);
    Arrive();
    // The only attacker dies, so one registry step both frees slot 0 and leaves the attackers' id
    // map empty.
    Kill(*roles->CurrTeamIndex.Find(100));
    Frames(1);
    // The substitute took slot 0 but was not yet in the id map: the attackers were already gone
    // (the headless battle then disposed itself).
    EXPECT_TRUE(info.atkSubs.empty());
    EXPECT_EQ(sub->Index, 0);
    EXPECT_EQ(sub->get_position(), LVector3(-10, 0, 0));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], BattleResult{false});
}

TEST_F(BattleRoundsTest, TimedWavesComeByIntervalOrEarlyWhenTheFieldIsClear) {
    BattleMgr::DeadRisingPushInterval = {10, 20};
    ModeRow timed;
    timed.timetable = 1;
    timed.time_span = 5;
    timed.num_team = 2;
    timed.small_time = "[[0],[0],[0]]";
    Modes({timed});
    info.players.push_back(Team(CampType::Atk, {10001}, 100));
    for (int t = 0; t < 3; ++t) info.playersDef.push_back(Team(CampType::Def, {10003}, 300 + 10 * t));
    info.neutrals.push_back(Hero(CampType::Neutral, 10004, 700));
    Start();
    Frames(1);
    EXPECT_EQ(roles->CurrNeutralTeamIndex.Count(), 1u);
    // After 10 s the next wave comes at once (no wait in timed battles), the clock keeps running.
    Frames(199);
    // 1 + 199 frames are exactly 10 s and the wave is not in yet; two more bring it into the id
    // map. By then 202 x 50 ms = 10.1 s have gone, the clock shows 79.9 s and the next interval,
    // 20 s, applies.
    EXPECT_EQ(roles->CurrHostileTeamIndex.Count(), 1u);
    Frames(2);
    EXPECT_EQ(roles->CurrHostileTeamIndex.Count(), 2u);
    EXPECT_EQ(battle->brushInterval, 20);
    EXPECT_EQ(battle->PlayTimeCount, LFloat(90) - LFloat(true, 202 * 50));
    // Every defender gone with more than 5 s left before the next wave: it comes early.
    KillCounting(CampType::Def);
    // This frame removes the dead and sets timeCount to zero; the next brings the third wave. As
    // that wave was still to come, the empty field did not end the battle.
    Frames(1);
    EXPECT_EQ(battle->timeCount, LFloat());
    Frames(1);
    EXPECT_EQ(roles->CurrHostileTeamIndex.Count(), 1u);
    EXPECT_TRUE(results.empty());
    // The intervals are static and would otherwise stay set for battles in later tests.
    BattleMgr::DeadRisingPushInterval.clear();
}

}  // namespace
}  // namespace Corvane
