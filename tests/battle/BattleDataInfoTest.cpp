/*
 * Exercises the record a battle is built from: the round intervals it hands out, the placing of
 * attacking and defending roles on slots, and its attribute, skill, operation and neutral entries.
 * Small helpers make the input teams, a fixture loads the config rows that roles need, and built
 * teams are flattened into pairs so that their order can be compared. The last test passes records
 * on to GameCtrl::Create with tracing doubles, to show that a bad attribute index stops a battle
 * before any controller or timer exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "battle/BattleDataInfo.h"
#include "battle/BattleDoubles.h"
#include "battle/GameCtrl.h"
#include "battle/TimerMgr.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/RoleTestSupport.h"

namespace Corvane {
namespace {

// The config row number is 1000 plus the id, so id 30 needs row 1030. The fixture loads rows 1000
// to 1099, which limits ids to 0 to 99.
RoleBaseData Role(int64_t id) {
    RoleBaseData data;
    data.heroId = id;
    data.heroUnid = 1000 + static_cast<int32_t>(id);
    data.RoleAttrType = {1};
    return data;
}

// A team: roles in the order given, positions as given (slot -> id).
TeamData Team(std::vector<int64_t> roleIds, std::vector<std::pair<int32_t, int64_t>> positions) {
    // Roles and positions are entered separately and not matched here, so a test can name a role
    // without a slot or a slot without a role.
    TeamData team;
    for (int64_t id : roleIds) team.AddRole(Role(id));
    for (auto [slot, id] : positions) team.AddPos(slot, id);
    return team;
}

// Roles take their id from their config row's record: every record here names a row of both
// role tables.
class RoleRows : public RoleTest::RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        std::vector<std::string> rows;
        // The same hundred rows go into the hero and the monster table, so a record finds its row
        // whichever of the two its role type reads.
        for (int32_t unid = 1000; unid < 1100; ++unid) rows.push_back(RoleTest::Row(unid, ""));
        Load(Tables().heroConfigMap, rows);
        Load(Tables().monsterConfigMap, rows);
    }
};
using BattleDataInfoTeams = RoleRows;
using BattleDataInfoExtras = RoleRows;

// Keeps the map's own walking order instead of sorting, so a comparison checks the order of
// placing as well as the slots.
std::vector<std::pair<int32_t, int64_t>> Placed(const BattleDataInfo::TeamMap& team) {
    std::vector<std::pair<int32_t, int64_t>> out;
    for (const auto& e : team) out.emplace_back(e.key, e.value->Id);
    return out;
}

// Without a list the interval is 2 on each call. With {5, 7} the calls give 5, 7, 7, 7: the last
// value stays in use once the others are handed out.
TEST(BattleDataInfoIntervals, RoundIntervalsHandOutTheLastOneOnceEmpty) {
    BattleDataInfo info;
    EXPECT_EQ(info.GetRoundInterval(), 2);
    EXPECT_EQ(info.GetRoundInterval(), 2);
    info.SetRoundInterval({5, 7});
    std::vector<int32_t> got;
    for (int i = 0; i < 4; ++i) got.push_back(info.GetRoundInterval());
    EXPECT_EQ(got, (std::vector<int32_t>{5, 7, 7, 7}));

    // The team variant has no default and returns null until a list is set, so callers must check
    // before they dereference.
    EXPECT_EQ(info.GetRoundTeamInterval(), nullptr);
    info.SetRoundTeamInterval({{1, 2}, {3}});
    EXPECT_EQ(*info.GetRoundTeamInterval(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(*info.GetRoundTeamInterval(), (std::vector<int32_t>{3}));
    EXPECT_EQ(*info.GetRoundTeamInterval(), (std::vector<int32_t>{3}));
}

TEST_F(BattleDataInfoTeams, RolesArePlacedByTheirIdsInTheOrderTheyWereAdded) {
    BattleDataInfo info;
    // Role 30 is in no slot and is left out; role 0 takes the first empty slot (0 marks empty),
    // here slot 1; the team is walked in role order, not slot order.
    info.AddAtkTeam(Team({20, 30, 0, 10}, {{0, 10}, {3, 20}, {2, 40}}));
    ASSERT_EQ(info.players.size(), 1u);
    // The positions leave the slots as 10, 0, 40, 20, 0, 0. Walking the roles, 20 lands on slot 3,
    // 30 is skipped, 0 matches the first zero at slot 1, and 10 lands on slot 0. Id 40 has no
    // role, so slot 2 stays out of the team.
    EXPECT_EQ(Placed(info.players[0]), (std::vector<std::pair<int32_t, int64_t>>{{3, 20}, {1, 0}, {0, 10}}));
    EXPECT_EQ(info.players[0].Find(3)->get()->camp, CampType::Atk);
    EXPECT_EQ(info.players[0].Find(3)->get()->Type, RoleType::HERO);
    EXPECT_TRUE(info.isSetFormation);
    EXPECT_TRUE(info.atkSubs.empty());
    std::vector<std::pair<int32_t, int64_t>> formation;
    for (const auto& e : info.chapterFormation) formation.emplace_back(e.key, e.value);
    EXPECT_EQ(formation, (std::vector<std::pair<int32_t, int64_t>>{{3, 20}, {1, 0}, {0, 10}}));

    // The second team's roles are substitutes as well; the formation keeps the first team's.
    info.AddAtkTeam(Team({7, 8}, {{4, 8}, {5, 7}}));
    ASSERT_EQ(info.players.size(), 2u);
    // Substitutes follow the order of the roles, 7 before 8, although 8 stands on the lower slot.
    ASSERT_EQ(info.atkSubs.size(), 2u);
    EXPECT_EQ(info.atkSubs[0]->Id, 7);
    EXPECT_EQ(info.atkSubs[1]->Id, 8);
    // Compares pointers: the substitute is the very role placed on slot 5, not a copy, so a change
    // to one is seen through the other.
    EXPECT_EQ(info.atkSubs[0], *info.players[1].Find(5));
    EXPECT_EQ(info.chapterFormation.Count(), 3u);

    // An empty team is still enqueued.
    info.AddAtkTeam(TeamData{});
    EXPECT_EQ(info.players.size(), 3u);
}

// Uses two teams on purpose, since for attackers the second one is what fills the substitutes.
TEST_F(BattleDataInfoTeams, DefendingTeamsHaveNoFormationOrSubstitutes) {
    BattleDataInfo info;
    info.AddDefTeam(Team({5}, {{2, 5}}));
    info.AddDefTeam(Team({6}, {{0, 6}}));
    ASSERT_EQ(info.playersDef.size(), 2u);
    EXPECT_EQ(info.playersDef[1].Find(0)->get()->camp, CampType::Def);
    EXPECT_TRUE(info.chapterFormation.Empty());
    EXPECT_TRUE(info.atkSubs.empty());
    EXPECT_FALSE(info.isSetFormation);
}

TEST_F(BattleDataInfoTeams, TwoRolesOnOneSlotRaiseAndLeaveTheRecordUnchanged) {
    struct Case {
        const char* name;
        std::vector<int64_t> roles;
        std::vector<std::pair<int32_t, int64_t>> positions;
    };
    // In the first case both roles look up slot 1. In the second, slot 0 is taken by 9 and both
    // zeros find slot 1, because placing a role does not mark its slot as used.
    const Case cases[] = {
        {"same id twice", {4, 4}, {{1, 4}}},
        {"two id-0 roles find the same empty slot", {0, 0}, {{0, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleDataInfo info;
        // The clash shows only at the second role, after the first has found its slot, yet neither
        // the team nor a partial formation may remain.
        EXPECT_THROW(info.AddAtkTeam(Team(c.roles, c.positions)), BattleError);
        EXPECT_TRUE(info.players.empty());
        EXPECT_TRUE(info.chapterFormation.Empty());
        EXPECT_FALSE(info.isSetFormation);
        EXPECT_THROW(info.AddDefTeam(Team(c.roles, c.positions)), BattleError);
        EXPECT_TRUE(info.playersDef.empty());
    }
}

TEST_F(BattleDataInfoTeams, AddPosFoldsTheIndexAndRefusesNegativeOnes) {
    Doubles::LogCapture log;
    TeamData team;
    struct Case {
        int32_t index;
        int slot;  // -1: refused
    };
    // Indexes wrap by the six slots: 6 becomes 0, and 7 and 13 become 1. Negative ones are
    // refused, as their remainder in C++ would be negative or zero and could not serve as a slot
    // in general.
    const Case cases[] = {{0, 0}, {5, 5}, {6, 0}, {7, 1}, {13, 1}, {-1, -1}, {INT32_MIN, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Cleared for each case, so that an earlier write can't pass for this one.
        team.Positions.fill(0);
        EXPECT_EQ(team.AddPos(c.index, 99), c.slot >= 0);
        for (int s = 0; s < 6; ++s) EXPECT_EQ(team.Positions[s], s == c.slot ? 99 : 0);
    }
    EXPECT_TRUE(log.Has("E TeamData.AddPos: negative slot index -1 refused"));
}

TEST_F(BattleDataInfoExtras, RowsSkillsOperationsAndNeutrals) {
    Doubles::LogCapture log;
    BattleDataInfo info;
    // The last argument is the key the row is filed under, and the first three form the entry.
    // Rows with the same key are appended in call order.
    info.AddAttr(3, 1, 50, 0);
    info.AddAttr(31, 2, 5000, 0);
    info.AddDefAttr(0, 1, 7, 1001);
    ASSERT_NE(info.addAttr.Find(0), nullptr);
    EXPECT_EQ(*info.addAttr.Find(0), (BattleDataInfo::AttrEntries{{3, 1, 50}, {31, 2, 5000}}));
    EXPECT_EQ(*info.addDefAttr.Find(1001), (BattleDataInfo::AttrEntries{{0, 1, 7}}));
    EXPECT_NO_THROW(info.CheckAttrRows());

    info.AddSkill(11, 0);
    info.AddSkill(12, 0);
    info.AddDefSkill(13, 2);
    // Neutral skills take no key and go into one plain list.
    info.AddNeutralSkill(14);
    EXPECT_EQ(*info.addSkill.Find(0), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(*info.addDefSkill.Find(2), (std::vector<int32_t>{13}));
    EXPECT_EQ(info.addNeutralSkill, (std::vector<int32_t>{14}));

    info.AddOperationInfo(77, 1500);
    ASSERT_EQ(info.operationInfos.size(), 1u);
    EXPECT_EQ(info.operationInfos[0].heroUid, 77);
    EXPECT_EQ(info.operationInfos[0].time._val, 1500);  // 1.5 s

    // The neutral role is built at once and has no slot. Its row, 1005, is among those the fixture
    // loads.
    info.AddNeutral(Role(5));
    ASSERT_EQ(info.neutrals.size(), 1u);
    EXPECT_EQ(info.neutrals[0]->camp, CampType::Neutral);
    EXPECT_EQ(info.neutrals[0]->Type, RoleType::Ghost);
    EXPECT_EQ(info.neutrals[0]->Id, 5);

    RoleBaseData role;
    EXPECT_EQ(role.hpRatio, 10000);
    EXPECT_EQ(role.heroExclusiveLv, -1);
    role.AddAttr(2, 1, 100);
    role.AddAttr(40, 1, 100);  // refused when a role is built from the record
    EXPECT_EQ(role.otherAttr, (std::vector<AttrEntry>{{2, 1, 100}, {40, 1, 100}}));
}

// An attribute row whose index lies outside the row: one error before the battle exists, whether
// the row came through AddAttr or was written into the map, on either side.
TEST_F(BattleDataInfoExtras, AnAttributeIndexOutsideTheRowIsRefusedWhenTheRecordEntersABattle) {
    struct Case {
        const char* name;
        std::function<void(BattleDataInfo&)> fill;
        const char* error;  // empty: accepted
    };
    // The message names the map, the key and the row's position under that key; the second case
    // says row 1 because row 0 is valid. The last case bypasses the Add methods, so checking only
    // inside them would not catch it.
    const Case cases[] = {
        {"edges", [](BattleDataInfo& i) { i.AddAttr(0, 1, 1, 0), i.AddDefAttr(31, 2, 1, 7); }, ""},
        {"32 through AddAttr", [](BattleDataInfo& i) { i.AddAttr(3, 1, 1, 0), i.AddAttr(32, 1, 50, 0); },
         "battle record: addAttr use 0 row 1: attribute index out of range 0..31: 32"},
        {"-1 through AddDefAttr", [](BattleDataInfo& i) { i.AddDefAttr(-1, 1, 50, 1001); },
         "battle record: addDefAttr use 1001 row 0: attribute index out of range 0..31: -1"},
        {"written into the map", [](BattleDataInfo& i) { i.addAttr.GetOrAdd(2).push_back({99, 1, 5}); },
         "battle record: addAttr use 2 row 0: attribute index out of range 0..31: 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doubles::Trace trace;
        Doubles::TraceFactory factory(&trace);
        auto info = std::make_shared<BattleDataInfo>();
        c.fill(*info);
        if (std::string(c.error).empty()) {
            // The accepted battle is not kept, and continue skips the checks below, which hold for
            // refused records only.
            EXPECT_NE(GameCtrl::Create(info, nullptr, false, factory), nullptr);
            continue;
        }
        // Caught by hand rather than with EXPECT_THROW so that the full message can be compared.
        try {
            GameCtrl::Create(info, nullptr, false, factory);
            ADD_FAILURE() << "accepted";
        } catch (const BattleError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        // The trace factory notes each controller it is asked for, so an empty trace means
        // creation failed before the first request.
        EXPECT_TRUE(trace.empty());  // nothing was built
        EXPECT_EQ(TimerMgr::Count(), 0u);
    }
    TimerMgr::Clear();
}

}  // namespace
}  // namespace Corvane
