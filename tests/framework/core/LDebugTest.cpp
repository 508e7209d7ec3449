/*
 * Records are formatted and queued by the logging calls, then passed on to the log when
 * LDebug::Update drains the queue. Both tests read the result through a LogCapture, the second
 * with producer and consumer on different threads. The Debug switch is static state, so each test
 * sets it before logging.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/LogCapture.h"
#include "framework/core/LDebug.h"

namespace Corvane {
namespace {

// Counts how often it is formatted.
struct Costly {
    int* formatted;
    friend std::ostream& operator<<(std::ostream& out, const Costly& c) {
        ++*c.formatted;
        return out << "costly";
    }
};

TEST(LDebug, QueuesOnlyWhileDebugIsOnAndDrainsInOrderAtTheirLevels) {
    Engine::LogCapture log;
    int formatted = 0;
    AppConstLua::Debug = false;
    // With the switch off the arguments are not even formatted, which is why `formatted` is still
    // 0 below.
    LDebug::Log("hidden ", Costly{&formatted});
    LDebug::LogError("hidden");
    LDebug::Update();
    EXPECT_EQ(formatted, 0);
    EXPECT_TRUE(log.entries().empty());

    AppConstLua::Debug = true;
    LDebug::Log("hp ", 12, " ", Costly{&formatted});
    LDebug::LogError("bad ", 3);
    // Neither this warning nor the record with level 7 leaves an entry, so four calls give two
    // entries.
    LDebug::LogWarning("never");
    LDebug::Enqueue(7, "dropped");
    LDebug::Update();
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].level, Engine::LogLevel::Info);
    EXPECT_EQ(log.entries()[0].message, "hp 12 costly");
    EXPECT_EQ(log.entries()[1].level, Engine::LogLevel::Error);
    EXPECT_EQ(log.entries()[1].message, "bad 3");
    EXPECT_EQ(formatted, 1);
}

TEST(LDebugThreads, TheBattleThreadQueuesWhileTheMainThreadDrains) {
    Engine::LogCapture log;
    AppConstLua::Debug = true;
    constexpr int kRecords = 2000;
    std::thread battle([] {
        for (int i = 0; i < kRecords; ++i) LDebug::Log("record ", i);
    });
    size_t drained = 0;
    while (drained < kRecords) {
        LDebug::Update();
        // This is the running total in the capture, not the number drained in this round.
        drained = log.Count(Engine::LogLevel::Info);
        if (drained < kRecords) std::this_thread::yield();
    }
    battle.join();
    LDebug::Update();
    const auto entries = log.entries();
    // The exact size, taken after the join and a last drain, would also expose a record delivered
    // twice.
    ASSERT_EQ(entries.size(), size_t{kRecords});
    EXPECT_EQ(entries.front().message, "record 0");
    EXPECT_EQ(entries.back().message, "record 1999");
}

}  // namespace
}  // namespace Corvane
