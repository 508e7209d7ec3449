/*
 * Drives the frame timer by hand. Update advances the items and settles which are due, then
 * LateUpdate walks the list from the newest item back and runs the due callbacks. Most of the
 * tests probe what happens when items are added, cancelled or cleared between those two steps or
 * from inside a callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "framework/core/XTimer.h"

namespace Corvane {
namespace {

// Steps a timer as the frame does: advance, then fire.
struct TimerFixture : testing::Test {
    XTimer timer;
    std::vector<std::string> fired;
    void Frame(float dt) {
        timer.Update(dt);
        timer.LateUpdate();
    }
    // The callback keeps a pointer to the fixture and appends its name when run, so the list shows
    // both what fired and in which order.
    CallBack Mark(std::string name) {
        return [this, name] { fired.push_back(name); };
    }
};

TEST_F(TimerFixture, OneSecondAtTenthOfASecondFramesFiresInTheTenthFrame) {
    timer.DelayCall(1.0f, Mark("one"));
    // Nine float steps of 0.1 add up to about 0.9, and the tenth lands a hair above 1, so the item
    // is due then and not a frame later.
    for (int frame = 1; frame <= 9; ++frame) {
        Frame(0.1f);
        ASSERT_TRUE(fired.empty()) << "frame " << frame;
    }
    Frame(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"one"}));
    EXPECT_TRUE(timer.HanderCache.empty());
}

TEST_F(TimerFixture, IdsStartAtOneAndContinueAfterRemoveAll) {
    EXPECT_EQ(timer.DelayCall(1, {}), 1);
    EXPECT_EQ(timer.DelayCall(1, {}), 2);
    timer.RemoveAll();
    EXPECT_TRUE(timer.HanderCache.empty());
    // RemoveAll empties the list but keeps the counter, so an id from before the clearing cannot
    // cancel a newer item.
    EXPECT_EQ(timer.DelayCall(1, {}), 3);
}

TEST_F(TimerFixture, ItemsDueTogetherRunLastCreatedFirst) {
    timer.DelayCall(0.5f, Mark("first"));
    timer.DelayCall(0.2f, Mark("second"));
    timer.DelayCall(0.0f, Mark("third"));
    // A single step of 0.5 makes all three due at once, so the order follows creation and not the
    // delays.
    Frame(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(TimerFixture, ACancelledItemAlreadyDueStillRunsInThatFireStep) {
    int id = timer.DelayCall(0.1f, Mark("due"));
    timer.Update(0.1f);
    timer.Remove(id);  // between the advance and the fire step
    timer.LateUpdate();
    EXPECT_EQ(fired, (std::vector<std::string>{"due"}));

    // Cancelled by a callback that runs before it in the same walk: still runs.
    fired.clear();
    int later = 0;
    later = timer.DelayCall(0.1f, Mark("cancelled-but-due"));
    // Created after its target, this item runs before it. The target was already due from Update,
    // so the removal comes too late to stop it.
    timer.DelayCall(0.1f, [&] {
        fired.push_back("canceller");
        timer.Remove(later);
    });
    Frame(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"canceller", "cancelled-but-due"}));

    // Cancelled before the advance step: dropped without running.
    fired.clear();
    id = timer.DelayCall(0.1f, Mark("never"));
    timer.Remove(id);
    Frame(0.1f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerFixture, ACallbackThatSchedulesWithZeroDelayRunsInTheNextFrame) {
    timer.DelayCall(0.0f, [&] {
        fired.push_back("outer");
        // The inner item is added during the fire step and has not been through an Update, so even
        // a zero delay does not make it due before the next frame.
        timer.DelayCall(0.0f, Mark("inner"));
    });
    Frame(0.016f);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer"}));
    Frame(0.016f);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerFixture, WhenEveryItemIsCancelledTheNextAdvanceEmptiesTheList) {
    int a = timer.DelayCall(5, Mark("a"));
    int b = timer.DelayCall(5, Mark("b"));
    timer.Remove(a);
    timer.Remove(b);
    timer.Remove(99);  // unknown: simply dropped
    // With no enabled item left, Update itself clears both the list and the pending removals,
    // without waiting for LateUpdate.
    timer.Update(0.1f);
    EXPECT_TRUE(timer.HanderCache.empty());
    EXPECT_TRUE(timer.remove.empty());

    // With one item left enabled the disabled one stays until the fire step drops it.
    a = timer.DelayCall(5, Mark("a"));
    b = timer.DelayCall(5, Mark("b"));
    timer.Remove(a);
    timer.Update(0.1f);
    EXPECT_EQ(timer.HanderCache.size(), 2u);
    timer.LateUpdate();
    ASSERT_EQ(timer.HanderCache.size(), 1u);
    EXPECT_EQ(timer.HanderCache[0].id, b);
    // The surviving item kept its progress while its neighbour was dropped: it advanced by one
    // step of 0.1.
    EXPECT_FLOAT_EQ(timer.HanderCache[0].runTime, 0.1f);
}

TEST_F(TimerFixture, ACallbackThatEmptiesTheTimerEndsTheWalk) {
    timer.DelayCall(0, Mark("front"));
    // Created last, so it runs first. The walk must then notice the empty list instead of going on
    // to the index of "front".
    timer.DelayCall(0, [&] {
        fired.push_back("clearer");
        timer.RemoveAll();
    });
    Frame(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"clearer"}));
    EXPECT_TRUE(timer.HanderCache.empty());
}

TEST_F(TimerFixture, AFireStepStartedFromItsOwnCallbackIsRefused) {
    timer.DelayCall(0, Mark("a"));
    timer.DelayCall(0, [&] {
        fired.push_back("nested");
        // The refused inner call logs an error and returns, and the outer walk carries on, so "a"
        // runs exactly once.
        timer.LateUpdate();
    });
    Engine::LogCapture log;
    Frame(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"nested", "a"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "XTimer.LateUpdate"));
}

}  // namespace
}  // namespace Corvane
