#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BattleRun.h"
#include "battle/BattleMgr.h"
#include "framework/config/ConfigMap.h"

namespace Corvane {
namespace {

const std::filesystem::path kFixtures =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fixtures" / "battle";

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture battles on the fixture config set: each runs to its result, and its result list,
// result rows and final digest are pinned (records/<name>.expected, the tool's output).
class FixtureBattleTest : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { BattleRun::LoadConfig(kFixtures / "config"); }
    static void TearDownTestSuite() {
        ConfigMap::Instance()->Dispose();
        BattleMgr::AttrLimit = {};
        BattleMgr::CommonSkill.clear();
        BattleMgr::AtkHeroSkill.clear();
        BattleMgr::DeadRisingPushInterval.clear();
        BattleMgr::RefreshCheckEffective.clear();
        BattleMgr::EffectLevel.clear();
    }
};

TEST_P(FixtureBattleTest, RunsToItsPinnedResultTheSameEveryTime) {
    const std::string record = Read(kFixtures / "records" / (std::string(GetParam()) + ".json"));
    const std::string expected = Read(kFixtures / "records" / (std::string(GetParam()) + ".expected"));
    ASSERT_FALSE(record.empty());
    const BattleRun::Outcome first = BattleRun::Play(record, true);
    EXPECT_EQ(BattleRun::Report(first), expected);
    const BattleRun::Outcome again = BattleRun::Play(record, true);
    EXPECT_EQ(again.frameHashes, first.frameHashes);
    EXPECT_EQ(again.result, first.result);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureBattleTest, testing::Values("duel", "stage6v6"));

TEST(FixtureBattleRecord, BadRecordsAreRefused) {
    EXPECT_THROW(BattleRun::Play("{\"players\":[[{\"slot\":6,\"heroId\":1,\"heroUnid\":10001}]]}"), std::runtime_error);
    EXPECT_THROW(BattleRun::Play("{\"addAttr\":[[1,2,3]]}"), std::runtime_error);
    EXPECT_ANY_THROW(BattleRun::Play("not json"));
}

}  // namespace
}  // namespace Corvane
