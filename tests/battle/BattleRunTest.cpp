/*
 * Plays recorded battles through BattleRun and compares the outcomes with stored reports, with a
 * play made alone and with exact refusal messages. Play throws when a record cannot be played,
 * while PlayAll puts the text in the outcome's failure, so errors are read in two ways here. The
 * config tables are loaded once and shared by plays on several threads, so no test changes them.
 * The seed test stops at BattleRun::Record, the reading step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BattleRun.h"
#include "battle/FixtureBattles.h"
#include "battle/BattleMgr.h"
#include "battle/TimerMgr.h"
#include "framework/config/ConfigMap.h"

namespace Corvane {
namespace {

using FixtureBattles::Read;
const std::filesystem::path& kFixtures = FixtureBattles::kFolder;

// Each name stands for a .json record and a .expected report in the records folder; a new entry
// needs both.
const char* const kRecords[] = {"duel", "stage6v6", "bigskill", "skirmish", "casting6v6"};
constexpr std::size_t kRecordCount = std::size(kRecords);

// The config is process-wide state, so it is loaded before the suite's first test and disposed
// after its last, not around each test.
class BattleRunTest : public testing::Test {
protected:
    static void SetUpTestSuite() { FixtureBattles::LoadConfig(); }
    static void TearDownTestSuite() { FixtureBattles::DisposeConfig(); }
    // Turns a refusal into a string, so one comparison covers both ways a play can end. The text
    // is copied before the exception object is gone.
    static std::string Message(const std::string& record) {
        try {
            BattleRun::Play(record);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "played";
    }
};

// Every fixture twice over, eight at once: each play steps its own battle only, so every frame's
// digest, every draw and the report equal those of a play alone.
TEST_F(BattleRunTest, RecordsPlayedAtOnceEqualSinglePlaysInEveryFrame) {
    // The five names are appended twice, so records[i] belongs to kRecords[i % 5]: index 7 is the
    // second "bigskill". Single plays are made in the first round only and found by the same
    // remainder.
    std::vector<std::string> records;
    std::vector<BattleRun::Outcome> single;
    for (int round = 0; round < 2; ++round) {
        for (const char* name : kRecords) {
            records.push_back(Read(kFixtures / "records" / (std::string(name) + ".json")));
            if (round == 0) single.push_back(BattleRun::Play(records.back(), true));
        }
    }
    const std::vector<BattleRun::Outcome> together = BattleRun::PlayAll(records, 8, true);
    // A shorter list would let the loop below pass with some plays unchecked.
    ASSERT_EQ(together.size(), records.size());
    for (std::size_t i = 0; i < together.size(); ++i) {
        SCOPED_TRACE(kRecords[i % kRecordCount]);
        const BattleRun::Outcome& one = single[i % kRecordCount];
        EXPECT_EQ(together[i].failure, "");
        // The stored report catches a change that shifts single and parallel plays alike, which
        // the comparisons with `one` would not notice.
        EXPECT_EQ(BattleRun::Report(together[i]), Read(kFixtures / "records" / (std::string(kRecords[i % kRecordCount]) + ".expected")));
        EXPECT_EQ(together[i].frameHashes, one.frameHashes);
        EXPECT_EQ(together[i].draws, one.draws);
        EXPECT_EQ(together[i].frames, one.frames);
        EXPECT_TRUE(together[i].errors.empty());
    }
    EXPECT_EQ(TimerMgr::Count(), 0u);
}

TEST_F(BattleRunTest, PlaysOnThreadsOfTheirOwnLeaveOtherBattlesAlone) {
    // Plain Play on four threads at once, beside a battle of this thread that nobody steps.
    const std::string duel = Read(kFixtures / "records" / "duel.json");
    const BattleRun::Outcome alone = BattleRun::Play(duel, true);
    // Sized before the threads start: each thread writes its own element through a reference, and
    // growing the vector would leave those references dangling.
    std::vector<BattleRun::Outcome> outcomes(4);
    std::vector<std::thread> threads;
    for (auto& outcome : outcomes) threads.emplace_back([&outcome, &duel] { outcome = BattleRun::Play(duel, true); });
    for (auto& t : threads) t.join();
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.result, alone.result);
        EXPECT_EQ(outcome.hash, alone.hash);
        EXPECT_EQ(outcome.frameHashes, alone.frameHashes);
    }
}

TEST_F(BattleRunTest, TheCauseLeadsAFailureAndLoggedRefusalsAreKept) {
    struct Case {
        const char* name;
        std::string record;
        std::string message;  // of the failure; "played" when it plays
    };
    // In the first case the hero id has no config row, which then leaves role 0 without attribute
    // rows: the cause comes first, the consequence in brackets. In the second, index 40 lies
    // outside 0..31; in the third, slot 6 is one past the last slot.
    const Case cases[] = {
        {"unknown hero", R"({"exeClass":3,"players":[[{"slot":0,"heroId":1,"heroUnid":55555}]],
            "playersDef":[[{"slot":0,"heroId":2,"heroUnid":10002}]]})",
         "no role config id:55555 (then: InitAttr: role 0 has no attribute rows)"},
        {"attribute index outside the row", R"({"exeClass":3,"addAttr":[[40,1,5,0]],
            "players":[[{"slot":0,"heroId":1,"heroUnid":10001}]],"playersDef":[[{"slot":0,"heroId":2,"heroUnid":10002}]]})",
         "battle record: addAttr use 0 row 0: attribute index out of range 0..31: 40"},
        {"slot outside the team", R"({"players":[[{"slot":6,"heroId":1,"heroUnid":10001}]]})",
         "record: slot 6 is outside 0..5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Message(c.record), c.message);
    }
    // PlayAll keeps the failure beside the others' outcomes.
    const auto outcomes = BattleRun::PlayAll({cases[0].record, Read(kFixtures / "records" / "duel.json")}, 2);
    // Outcomes stand in the order of the records even with two playing at once: the refused one at
    // 0, the duel at 1.
    EXPECT_EQ(outcomes[0].failure, cases[0].message);
    EXPECT_EQ(outcomes[1].failure, "");
    EXPECT_EQ(TimerMgr::Count(), 0u);
}

TEST_F(BattleRunTest, RecordNestingIsBounded) {
    // The outer object counts as one level, so 64 levels are one brace and 63 brackets. `levels`
    // must be at least 1, or the negative count would convert to a huge size.
    auto nested = [](int levels, const std::string& inner) {
        return "{\"neutrals\":" + std::string(std::size_t(levels - 1), '[') + inner + std::string(std::size_t(levels - 1), ']') + "}";
    };
    // 64 levels are read (and found wrong for what they hold); 65 and 200000 are refused at once.
    EXPECT_NE(Message(nested(BattleRun::kMaxRecordDepth, "")), "record: nested deeper than 64 levels");
    EXPECT_EQ(Message(nested(BattleRun::kMaxRecordDepth + 1, "")), "record: nested deeper than 64 levels");
    EXPECT_EQ(Message(nested(200000, "")), "record: nested deeper than 64 levels");
    // Brackets inside strings are not nesting.
    EXPECT_NO_THROW(BattleRun::Record("{\"x\":\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"}"));
}

// The fuzz seeds of the record reader: each is read or refused with a clear error.
TEST_F(BattleRunTest, EveryRecordSeedIsReadOrRefused) {
    // An empty message means the seed is read without an exception. Texts are compared whole, so
    // rewording a reader error means updating this map.
    const std::map<std::string, std::string> expected = {
        {"duel.json", ""},
        {"skirmish.json", ""},
        {"rows.json", ""},
        {"strings.json", ""},
        {"deep.json", "record: nested deeper than 64 levels"},
        {"float_slot.json", "record: slot must be a whole number of 32 bits"},
        {"wide_numbers.json", "record: exeClass must be a whole number of 32 bits"},
        {"wrong_types.json", "record: players must be a list"},
    };
    // Counted so that an empty folder cannot pass by checking nothing.
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CORVANE_RECORD_SEEDS)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++seeds;
        std::string error;
        try {
            BattleRun::Record(Read(entry.path()));
        } catch (const std::exception& e) {
            error = e.what();
        }
        // A seed outside the map may be read or refused with any std::exception; anything else
        // thrown escapes the catch and fails the test.
        auto it = expected.find(name);
        if (it != expected.end()) {
            EXPECT_EQ(error, it->second);
        }
    }
    EXPECT_GE(seeds, int(expected.size()));
}

}  // namespace
}  // namespace Corvane
