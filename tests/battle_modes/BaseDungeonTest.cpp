/*
 * Checks what the dungeon modes share: the countdown, the heroes a mode brings into the player's
 * roster, and the cards that grant skills. DeadRising serves as the plain mode in most tests,
 * while Escape is used where a full record is entered and left again. Modes read the wall clock
 * and the bound team from the fixture, so a test changes nowMs or the binding before it calls the
 * mode.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/BattleError.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle_modes/DeadRising.h"
#include "battle_modes/DungeonFixture.h"
#include "battle_modes/Escape.h"
#include "ui/framework/GameUtil.h"

namespace Corvane {
namespace {

class BaseDungeonTest : public DungeonTest::DungeonFixture {};

TEST_F(BaseDungeonTest, SetStateCountsDownFromTheTimeLeftAtMostToTheEnd) {
    const int32_t now = int32_t(nowMs / 1000);
    struct Case {
        const char* name;
        int64_t clockMs;
        int32_t endTime, leftTime, want;
    };
    const Case cases[] = {
        {"the end comes first", nowMs, now + 60, 120, 60},
        {"the time left comes first", nowMs, now + 600, 120, 120},
        {"already over", nowMs, now - 5, 120, -5},
        // The clock is cut to 32 bits: 2^32 + 100 s reads as 100 s.
        {"clock past 32 bits", (int64_t{1} << 32) * 1000 + 100999, 160, 1000, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetState reads the clock when it is called, so the time has to be moved first.
        nowMs = c.clockMs;
        DeadRising mode;
        mode.SetState({2, true, 11, c.endTime, c.leftTime});
        EXPECT_EQ(mode.type, 2);
        EXPECT_TRUE(mode.IsOpen());
        EXPECT_EQ(mode.startTime, 11);
        EXPECT_EQ(mode.endTime, c.endTime);
        EXPECT_EQ(mode.leftTime, c.leftTime);
        // The countdown is the smaller of endTime minus now and leftTime: 600 against 120 gives
        // 120. An end already past stays negative here (-5) and is not raised to zero.
        EXPECT_EQ(mode.totalTime, c.want);
        EXPECT_FLOAT_EQ(mode.CountDown, float(c.want));
    }
    nowMs = -1500;  // before 1970: the fraction is truncated toward zero
    EXPECT_EQ(GameUtil::GetTime(), -1);
}

TEST_F(BaseDungeonTest, TheCountdownStopsAtZeroAndWaitsWhilePaused) {
    DeadRising mode;
    EXPECT_EQ(mode.totalTime, 90);
    // 0.3 - 0.5 would be -0.2; the step stops at exactly zero.
    mode.CountDown = 0.3f;
    mode.Update(0.5f);
    EXPECT_EQ(mode.CountDown, 0.0f);
    mode.CountDown = 2;
    mode.pause = true;
    mode.Update(0.5f);
    EXPECT_EQ(mode.CountDown, 2.0f);
}

TEST_F(BaseDungeonTest, EnterBringsTheHeroesInAsTemporaryAndExitSendsThemAway) {
    auto own = HeroRole::Create(int64_t{1});
    team.user.AddPlayer(own);
    team.user.Sort();

    Escape mode;
    // The record holds two actions and Escape drops the first on entering, which is why one is
    // left at the end of this test.
    mode.Enter(Record(2, {31, 32}));
    EXPECT_EQ(mode.roles, (std::vector<int64_t>{31, 32}));
    ASSERT_EQ(team.user.tempPlayers.size(), 2u);
    for (const auto& hero : team.user.tempPlayers) {
        EXPECT_EQ(hero->camp, CampType::Atk);
        EXPECT_EQ(hero->Type, RoleType::HERO);
    }
    EXPECT_EQ(Ids(team.user.players), (std::vector<int64_t>{1, 31, 32}));

    // A hero added after entering takes the same way as those in the record: its id is listed in
    // the mode and the hero joins the roster.
    RoleBaseData late = Hero(33);
    mode.AddRole(late);
    EXPECT_EQ(mode.roles, (std::vector<int64_t>{31, 32, 33}));
    EXPECT_EQ(Ids(team.user.players), (std::vector<int64_t>{1, 31, 32, 33}));

    // Copied before Eixt takes the heroes off the roster, so that their dispose flag can still be
    // read afterwards.
    const auto brought = team.user.tempPlayers;
    mode.roleSkills = {5};
    mode.systemSkills = {6};
    mode.enabledAttrs.resize(1);
    mode.Eixt();
    EXPECT_TRUE(mode.roles.empty());
    EXPECT_TRUE(mode.roleSkills.empty());
    EXPECT_TRUE(mode.systemSkills.empty());
    EXPECT_TRUE(mode.enabledAttrs.empty());
    for (const auto& hero : brought) EXPECT_TRUE(hero->disposeValue);
    EXPECT_FALSE(own->disposeValue);
    EXPECT_EQ(Ids(team.user.players), (std::vector<int64_t>{1}));
    // The run's map, actions and position stay.
    EXPECT_EQ(mode.actions.size(), 1u);
    EXPECT_EQ(mode.posIndex, 0);
    EXPECT_EQ(mode.chapterUnid, "ch-7");
}

TEST_F(BaseDungeonTest, WithoutAPlayerTeamTheHeroesAreRecordedAndTheRosterIsLeftAlone) {
    // With no team bound, entering and leaving log an error instead of raising, and the mode still
    // keeps the hero ids.
    GameTeam::Bind(nullptr);
    DeadRising mode;
    mode.Enter(Record(0, {31}));
    EXPECT_EQ(mode.roles, (std::vector<int64_t>{31}));
    EXPECT_TRUE(log.Has("E dungeon hero: no player team for the roster"));
    mode.Eixt();
    EXPECT_TRUE(log.Has("E dungeon Eixt: no player team for the roster"));
}

TEST_F(BaseDungeonTest, CardsFromRecordsAllLandUnderTypeZeroTheLatestKept) {
    DeadRising mode;
    // A leftover entry that shows whether AddCard rebuilds the skill lists.
    mode.roleSkills = {99};
    DungeonCardData first{"buf-1", "u-1", "x"};
    DungeonCardData second{"buf-2", "u-2", "y"};
    mode.AddCard(first);
    // Changed on the held card itself, so the value can reach the second card only by being
    // carried over at the replacement.
    mode.map.Find(0)->get()->param = "kept";
    mode.AddCard(second);
    ASSERT_EQ(mode.skillCards.size(), 2u);
    EXPECT_EQ(mode.skillCards[0]->sid, "buf-1");
    EXPECT_EQ(mode.skillCards[1]->id, "u-2");
    EXPECT_EQ(mode.skillCards[1]->param, "kept");  // taken from the card it replaced
    ASSERT_EQ(mode.map.Count(), 1u);
    // The map and the list share one card object, so a change through either is seen in both.
    EXPECT_EQ(*mode.map.Find(0), mode.skillCards[1]);
    EXPECT_TRUE(mode.roleSkills.empty());  // cleared, and nothing collected
    EXPECT_TRUE(mode.systemSkills.empty());

    mode.skillCards[1]->EndOneBattle();
    EXPECT_EQ(mode.skillCards[1]->enabledCount, 1);
    EXPECT_THROW(mode.skillCards[0]->Attrs(), BattleError);
    EXPECT_THROW(mode.skillCards[0]->ScaleAttrs(), BattleError);
}

TEST_F(BaseDungeonTest, KeptCardsGrantTheirSkillsInMapOrder) {
    DeadRising mode;
    auto Card = [](int32_t type, int32_t lv, int32_t objType, std::vector<int32_t> skills) {
        auto card = std::make_shared<DungeonCard>(DungeonCardData{});
        card->type = type;
        card->lv = lv;
        card->obj_type = objType;
        card->skills = std::move(skills);
        return card;
    };
    // obj_type 1 feeds roleSkills and obj_type 2 feeds systemSkills. The lists are gathered from
    // the whole map when a card is kept, so nothing is granted until the AddCard below.
    mode.map.Add(5, Card(5, 0, 2, {50}));
    mode.map.Add(3, Card(3, 0, 1, {30, 31}));
    mode.map.Add(4, Card(4, 0, 7, {40}));  // another kind grants nothing
    mode.map.Add(6, Card(6, 0, 1, {60}));
    mode.AddCard({});  // type 0, new in the map
    EXPECT_EQ(mode.roleSkills, (std::vector<int32_t>{30, 31, 60}));
    EXPECT_EQ(mode.systemSkills, (std::vector<int32_t>{50}));

    // A new card below the held card's level is only listed: the map and the skills stay.
    mode.map.Set(0, Card(0, 2, 1, {1}));
    // A marker no card grants: if it survives the add, the lists were not rebuilt.
    mode.roleSkills = {77};
    mode.AddCard({"low", "", ""});
    EXPECT_EQ(mode.skillCards.size(), 2u);
    EXPECT_EQ(mode.map.Find(0)->get()->lv, 2);
    EXPECT_EQ(mode.roleSkills, (std::vector<int32_t>{77}));

    // A kept card that scales attributes cannot say how: the add raises.
    mode.map.Add(8, Card(8, 0, 3, {}));
    // With the level 2 card gone, the new level 0 card is kept, so the rebuild runs and reaches
    // the card of obj_type 3.
    mode.map.Remove(0);
    EXPECT_THROW(mode.AddCard({}), BattleError);
}

TEST_F(BaseDungeonTest, TheBaseModeHasNoMapAndNoPaths) {
    DeadRising mode;
    EXPECT_TRUE(mode.mapActions.empty());
    EXPECT_EQ(mode.GetPath(0, 1), std::nullopt);
    EXPECT_THROW(mode.Select(0), BattleError);
    EXPECT_EQ(mode.tempPosIndex, 0);
    // Ending without a current action is allowed; the position simply follows tempPosIndex.
    mode.EndAction();
    EXPECT_EQ(mode.posIndex, 0);
}

}  // namespace
}  // namespace Corvane
