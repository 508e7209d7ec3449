#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "battle/BattleError.h"
#include "battle_modes/DungeonFixture.h"
#include "battle_modes/Escape.h"

namespace Corvane {
namespace {

using Path = BaseDungeon::Path;
using Ints = std::vector<int32_t>;

class EscapeTest : public DungeonTest::DungeonFixture {};

// The values of a map whose keys are 0, 1, 2, ... in its walking order (an empty list when a key
// is out of place).
std::vector<Ints> InKeyOrder(const OrderedMap<int32_t, Ints>& map) {
    std::vector<Ints> values;
    for (const auto& entry : map) {
        if (entry.key != int32_t(values.size())) return {};
        values.push_back(entry.value);
    }
    return values;
}

TEST_F(EscapeTest, TheMapHasTwelveRowsOfTwentySixLinkedNodes) {
    Escape escape;
    // The nodes each node links to, in node order.
    const std::vector<Ints> links = {
        {1},                       // row 0
        {3, 4},   {4, 5},          // row 1: node 2 has no incoming link
        {6},      {6, 7},   {7},   // row 2
        {8, 9},   {9, 10},         // row 3
        {11},     {11, 12}, {12},  // row 4
        {13, 14}, {14, 15},        // row 5
        {16},     {16, 17}, {17},  // row 6
        {18, 19}, {19, 20},        // row 7
        {21},     {21, 22}, {22},  // row 8
        {23},     {23},            // row 9: both join node 23
        {24},                      // row 10
        {},       {},              // row 11: node 25 has no incoming link
    };
    EXPECT_EQ(InKeyOrder(escape.indexMap), links);

    const std::vector<Ints> rows = {{0},          {1, 2},   {3, 4, 5},    {6, 7},   {8, 9, 10}, {11, 12},
                                    {13, 14, 15}, {16, 17}, {18, 19, 20}, {21, 22}, {23},       {24, 25}};
    EXPECT_EQ(InKeyOrder(escape.levelIndexMap), rows);

    Ints actions = {-1};
    for (int32_t a = 0; a <= 24; ++a) actions.push_back(a);
    EXPECT_EQ(escape.mapActions, actions);

    // Building it again gives the same map, not a second one after it.
    escape.InitMap();
    EXPECT_EQ(escape.indexMap.Count(), 26u);
    EXPECT_EQ(escape.mapActions, actions);
}

TEST_F(EscapeTest, GetPathFollowsOneLink) {
    Escape escape;
    struct Case {
        int32_t start, end;
        Path want;
    };
    const Case cases[] = {
        {0, 1, Ints{1}},       {0, 2, std::nullopt},  // node 2 is not linked from node 0
        {1, 3, Ints{3}},       {2, 5, Ints{5}},        {21, 23, Ints{23}},
        {23, 24, Ints{24}},    {23, 25, std::nullopt}, {1, 1, std::nullopt},  // not a link to itself
        {-1, 0, std::nullopt},  // the position before entering is no node
        {25, 0, std::nullopt},  // no links
        {26, 0, std::nullopt},  // past the map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
        EXPECT_EQ(escape.GetPath(c.start, c.end), c.want);
    }
}

TEST_F(EscapeTest, ARunSelectsStartsAndEndsActionsAlongThePath) {
    Escape escape;
    auto record = Record(6);
    record->selectedIndexs->push_back(0);
    escape.Enter(record);
    EXPECT_EQ(escape.data, record);
    EXPECT_EQ(escape.selectedIndexs, record->selectedIndexs);  // shared, not copied
    EXPECT_EQ(escape.chapterUnid, "ch-7");
    EXPECT_EQ(escape.posIndex, 0);
    ASSERT_EQ(escape.actions.size(), 5u);  // the first action is dropped
    EXPECT_EQ(escape.actions[0]->sid, "a1");
    EXPECT_EQ(escape.actions[0]->type, 1);
    EXPECT_EQ(escape.actions[0]->args, "arg");

    // Node 1 waits on action index 0.
    EXPECT_EQ(escape.Select(1), Path(Ints{1}));
    EXPECT_EQ(escape.tempPosIndex, 1);
    EXPECT_EQ(escape.currIndex, 0);
    EXPECT_EQ(escape.currAction, escape.actions[0]);

    // The pause flag is the action's as read before it starts: a fresh action does not pause.
    escape.CountDown = 10;
    escape.StartAction();
    EXPECT_FALSE(escape.pause);
    EXPECT_TRUE(escape.currAction->Pause);
    escape.Update(1);
    EXPECT_FLOAT_EQ(escape.CountDown, 9);
    escape.StartAction();  // started again: now it pauses
    EXPECT_TRUE(escape.pause);
    escape.Update(1);
    EXPECT_FLOAT_EQ(escape.CountDown, 9);

    escape.EndAction();
    EXPECT_FALSE(escape.actions[0]->Pause);
    EXPECT_EQ(escape.posIndex, 1);
    EXPECT_EQ(*record->selectedIndexs, (Ints{0, 1}));

    // Node 3 (action 2) is linked from node 1; node 5 is not.
    EXPECT_EQ(escape.Select(3), Path(Ints{3}));
    EXPECT_EQ(escape.currAction, escape.actions[2]);
    EXPECT_EQ(escape.Select(5), std::nullopt);
    EXPECT_EQ(escape.currIndex, 4);
}

TEST_F(EscapeTest, SelectingTheCurrentActionsNodeChangesOnlyTheSelectedNode) {
    Escape escape;
    escape.Enter(Record(6));
    ASSERT_TRUE(escape.Select(1).has_value());
    const auto action = escape.currAction;
    escape.posIndex = 7;

    EXPECT_EQ(escape.Select(1), std::nullopt);  // action 0 again
    EXPECT_EQ(escape.tempPosIndex, 1);
    EXPECT_EQ(escape.currIndex, 0);
    EXPECT_EQ(escape.currAction, action);
    EXPECT_EQ(escape.posIndex, 7);

    // The start node has no action: selecting it drops the current one.
    EXPECT_EQ(escape.Select(0), std::nullopt);  // 7 does not link to 0
    EXPECT_EQ(escape.currIndex, -1);
    EXPECT_EQ(escape.currAction, nullptr);
    escape.StartAction();  // nothing to start
    EXPECT_FALSE(escape.pause);
    escape.EndAction();
    EXPECT_EQ(escape.posIndex, 0);
}

TEST_F(EscapeTest, ANodeOffTheMapOrAnActionPastTheListRaises) {
    Escape escape;
    escape.Enter(Record(3));  // two actions kept: indexes 0 and 1
    EXPECT_THROW(escape.Select(26), BattleError);
    EXPECT_THROW(escape.Select(-1), BattleError);
    EXPECT_EQ(escape.currIndex, -1);
    EXPECT_THROW(escape.Select(3), BattleError);  // node 3 waits on action 2
    EXPECT_EQ(escape.currIndex, 2);               // as far as the selection got
    EXPECT_EQ(escape.currAction, nullptr);
    EXPECT_EQ(escape.Select(2), std::nullopt);  // action 1; node 2 is not linked from node 0
    EXPECT_EQ(escape.currAction, escape.actions[1]);
}

TEST_F(EscapeTest, EnteringWithARecordThatIsNotAnEscapeRecordKeepsItsOwnList) {
    Escape escape;
    auto plain = std::make_shared<BaseDungeonData>();
    plain->type = 1;
    plain->AddAction({"x", 0, ""});
    plain->AddAction({"y", 0, ""});
    escape.Enter(plain);
    EXPECT_TRUE(log.Has("E escape: entered with a record of type 1 that is not an escape record"));
    EXPECT_EQ(escape.data, nullptr);
    EXPECT_EQ(escape.actions.size(), 2u);
    escape.EndAction();  // nothing selected: the position becomes -1, and is listed
    EXPECT_EQ(*escape.selectedIndexs, (Ints{-1}));

    escape.Enter(nullptr);  // nothing at all
    EXPECT_EQ(escape.actions.size(), 2u);
}

}  // namespace
}  // namespace Corvane
