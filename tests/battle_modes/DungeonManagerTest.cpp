#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle_modes/DeadRising.h"
#include "battle_modes/DungeonFixture.h"
#include "battle_modes/DungeonManager.h"
#include "battle_modes/Escape.h"

namespace Corvane {
namespace {

class DungeonManagerTest : public DungeonTest::DungeonFixture {
protected:
    void SetUp() override {
        DungeonFixture::SetUp();
        manager = DungeonManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    BaseDungeon& Mode(int32_t type) { return **manager->dungeons.Find(type); }
    DungeonManager* manager = nullptr;
};

TEST_F(DungeonManagerTest, RegistersEscapeAndDeadRisingAndHandsEachStateToItsMode) {
    ASSERT_EQ(manager->dungeons.Count(), 2u);
    EXPECT_NE(dynamic_cast<Escape*>(&Mode(1)), nullptr);
    EXPECT_NE(dynamic_cast<DeadRising*>(&Mode(2)), nullptr);
    EXPECT_EQ(dynamic_cast<Escape*>(&Mode(2)), nullptr);

    const int32_t now = int32_t(nowMs / 1000);
    manager->Init({{2, true, 0, now + 30, 100}, {7, true, 0, now + 30, 100}});
    EXPECT_TRUE(manager->IsOpen(2));
    EXPECT_EQ(Mode(2).totalTime, 30);
    EXPECT_FALSE(manager->IsOpen(1));
    EXPECT_EQ(Mode(1).totalTime, 90);
    EXPECT_FALSE(manager->IsOpen(7));  // no such mode: skipped, and not open
}

TEST_F(DungeonManagerTest, EnterSwitchesModesByTheRecordsType) {
    manager->Init({{1, true, 0, 0, 0}, {2, true, 0, 0, 0}});  // the modes learn their types
    auto escapeRecord = Record(3, {41});
    manager->Enter(escapeRecord);
    ASSERT_EQ(manager->CurrDungeon.get(), &Mode(1));
    EXPECT_EQ(Mode(1).roles, (std::vector<int64_t>{41}));

    manager->Enter(Record(3, {42}));  // the current mode has type 1 already: nothing
    EXPECT_EQ(Mode(1).roles, (std::vector<int64_t>{41}));

    auto rising = std::make_shared<BaseDungeonData>();
    rising->type = 2;
    rising->AddRole(Hero(51));
    manager->Enter(rising);
    EXPECT_EQ(manager->CurrDungeon.get(), &Mode(2));
    EXPECT_TRUE(Mode(1).roles.empty());  // the escape mode left
    EXPECT_EQ(Ids(team.user.players), (std::vector<int64_t>{51}));

    // No mode of the type: the current mode leaves but stays recorded as current.
    auto unknown = std::make_shared<BaseDungeonData>();
    unknown->type = 9;
    manager->Enter(unknown);
    EXPECT_EQ(manager->CurrDungeon.get(), &Mode(2));
    EXPECT_TRUE(Mode(2).roles.empty());
    EXPECT_TRUE(team.user.players.empty());

    manager->Enter(nullptr);
    EXPECT_TRUE(log.Has("E DungeonManager.Enter: no dungeon record"));

    manager->Eixt();
    EXPECT_EQ(manager->CurrDungeon, nullptr);
    manager->Eixt();  // none current: nothing
    EXPECT_EQ(manager->CurrDungeon, nullptr);
}

TEST_F(DungeonManagerTest, AModeThatNeverHadAStateIsEnteredAgainByTheSameType) {
    // A mode's type comes only from its state, so a mode without one has type 0 and a second
    // entry of type 1 leaves and enters the escape mode again.
    manager->Enter(Record(3, {41}));
    manager->Enter(Record(3, {42}));
    EXPECT_EQ(Mode(1).roles, (std::vector<int64_t>{42}));
    EXPECT_EQ(Ids(team.user.tempPlayers), (std::vector<int64_t>{42}));
    EXPECT_EQ(Mode(1).actions.size(), 4u);  // the actions of both entries, each less its first
}

TEST_F(DungeonManagerTest, EachFrameStepsTheCurrentModesCountdown) {
    Mode(1).CountDown = 1;
    world.Tick(0.25f);
    EXPECT_FLOAT_EQ(Mode(1).CountDown, 1);  // not current yet
    manager->Enter(Record(1));
    world.Tick(0.25f);
    world.Tick(0.25f);
    EXPECT_FLOAT_EQ(Mode(1).CountDown, 0.5f);
}

}  // namespace
}  // namespace Corvane
