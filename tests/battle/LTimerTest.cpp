#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/BattleDoubles.h"
#include "battle/DelayedCall.h"
#include "battle/LTimer.h"

namespace Corvane {
namespace {

const LFloat kFrame(true, 50);

// Steps a timer as a battle does: the advance pass, then (after the roles) the firing pass.
struct Stepper {
    LTimer timer;
    int frame = 0;
    void Frame() {
        ++frame;
        timer.Update(kFrame);
        timer.LateUpdate();
    }
};

TEST(LTimerLaw, DueFrameIsTheSmallestKWithFiftyKAtLeastTheDelay) {
    struct Case {
        int32_t delay;
        int beforeAdvance;  // firing frame when scheduled before the frame's advance pass
        int afterAdvance;   // when scheduled between the advance and the firing pass of frame 1
    };
    const Case cases[] = {
        {INT32_MIN, 1, 1}, {-5, 1, 1},  {0, 1, 1},   {1, 1, 2},      {49, 1, 2},     {50, 1, 2},
        {51, 2, 3},        {100, 2, 3}, {101, 3, 4}, {1000, 20, 21}, {1001, 21, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay);
        Stepper before;
        int firedBefore = 0;
        before.timer.DelayCall(LFloat(true, c.delay), [&] { firedBefore = before.frame; });
        while (firedBefore == 0 && before.frame < 100) before.Frame();
        EXPECT_EQ(firedBefore, c.beforeAdvance);

        LTimer after;
        int frame = 1, firedAfter = 0;
        after.Update(kFrame);
        after.DelayCall(LFloat(true, c.delay), [&] { firedAfter = frame; });
        after.LateUpdate();
        while (firedAfter == 0 && frame < 100) {
            ++frame;
            after.Update(kFrame);
            after.LateUpdate();
        }
        EXPECT_EQ(firedAfter, c.afterAdvance);
    }
}

TEST(LTimer, IdsCountPerTimerAndDueCallsFireNewestFirst) {
    LTimer a, b;
    std::vector<std::string> fired;
    EXPECT_EQ(a.DelayCall(LFloat(true, 0), [&] { fired.push_back("a1"); }), 1);
    EXPECT_EQ(a.DelayCall(LFloat(true, 50), [&] { fired.push_back("a2"); }), 2);
    EXPECT_EQ(b.DelayCall(LFloat(true, 0), [&] { fired.push_back("b1"); }), 1);
    EXPECT_EQ(a.DelayCall(LFloat(true, 100), [&] { fired.push_back("a3"); }), 3);
    a.Update(kFrame);
    a.LateUpdate();
    EXPECT_EQ(fired, (std::vector<std::string>{"a2", "a1"}));
    EXPECT_EQ(a.Count(), 1u);
}

TEST(LTimer, RemoveActsAtTheNextAdvancePass) {
    LTimer timer;
    int fired = 0;
    const int32_t early = timer.DelayCall(LFloat(true, 0), [&] { fired += 1; });
    const int32_t late = timer.DelayCall(LFloat(true, 0), [&] { fired += 10; });
    timer.Remove(early);  // before the advance pass: stopped
    timer.Update(kFrame);
    timer.Remove(late);  // after it: still fires in this firing pass
    timer.LateUpdate();
    EXPECT_EQ(fired, 10);
    EXPECT_EQ(timer.Count(), 0u);
    timer.Remove(12345);  // unknown: no effect
    timer.Update(kFrame);
}

TEST(LTimer, WhenEveryCallIsCancelledTheAdvancePassEmptiesTheList) {
    LTimer timer;
    const int32_t a = timer.DelayCall(LFloat(true, 500), [] {});
    const int32_t b = timer.DelayCall(LFloat(true, 900), [] {});
    timer.Remove(a);
    timer.Remove(b);
    timer.Update(kFrame);
    EXPECT_EQ(timer.Count(), 0u);  // at once, not at the firing pass
}

TEST(LTimer, HandlersSchedulingDuringThePassWaitForTheNextFrame) {
    Stepper s;
    std::vector<int> frames;
    s.timer.DelayCall(LFloat(true, 0), [&] {
        frames.push_back(s.frame);
        s.timer.DelayCall(LFloat(true, 0), [&] { frames.push_back(s.frame); });
    });
    s.Frame();
    EXPECT_EQ(frames, (std::vector<int>{1}));
    s.Frame();
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

TEST(LTimer, RemoveAllInsideAHandlerEndsThePass) {
    // Three calls due in one pass, newest first: the newest clears the timer and schedules one
    // call. The pass ends there: the two older calls are gone, the new one fires next frame.
    Stepper s;
    std::vector<std::string> fired;
    s.timer.DelayCall(LFloat(true, 0), [&] { fired.push_back("old1"); });
    s.timer.DelayCall(LFloat(true, 0), [&] { fired.push_back("old2"); });
    s.timer.DelayCall(LFloat(true, 0), [&] {
        fired.push_back("clear");
        s.timer.RemoveAll();
        s.timer.DelayCall(LFloat(true, 0), [&] { fired.push_back("new"); });
    });
    s.Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"clear"}));
    ASSERT_EQ(s.timer.Count(), 1u);
    s.Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"clear", "new"}));
    EXPECT_EQ(s.timer.Count(), 0u);
}

TEST(LTimer, AHandlerRunningAPassOfItsOwnTimerEndsThePassUnderWay) {
    // The newest call runs the timer's own firing pass: the older calls fire once there, the
    // outer pass stops instead of going on at indexes the inner sweep has moved.
    Stepper s;
    std::vector<std::string> fired;
    s.timer.DelayCall(LFloat(true, 0), [&] { fired.push_back("old1"); });
    s.timer.DelayCall(LFloat(true, 0), [&] { fired.push_back("old2"); });
    s.timer.DelayCall(LFloat(true, 0), [&] {
        fired.push_back("nested");
        s.timer.LateUpdate();
    });
    s.timer.DelayCall(LFloat(true, 500), [] {});
    s.Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"nested", "old2", "old1"}));
    EXPECT_EQ(s.timer.Count(), 1u);

    // An advance pass that empties the list from inside a handler ends the pass the same way.
    LTimer t;
    const int32_t pending = t.DelayCall(LFloat(true, 900), [] {});
    t.DelayCall(LFloat(true, 0), [&] { fired.push_back("older"); });
    t.DelayCall(LFloat(true, 0), [&] {
        t.Remove(pending);
        t.Remove(2);
        t.Remove(3);
        t.Update(kFrame);
    });
    t.Update(kFrame);
    t.LateUpdate();
    EXPECT_EQ(t.Count(), 0u);
    EXPECT_EQ(fired.back(), "old1");
}

TEST(LTimer, AThrowingHandlerKeepsItsCallAndThePassDropsWhatItHandled) {
    // Calls 1..4 due in one pass, newest first: 4 fires, 3 throws. The failure leaves the pass
    // (1 and 2 wait), 4 is gone, 3 stays due and runs again in the next pass.
    Doubles::LogCapture log;
    Stepper s;
    std::vector<std::string> fired;
    int failures = 1;
    s.timer.DelayCall(LFloat(true, 0), [&] { fired.push_back("1"); });
    s.timer.DelayCall(LFloat(true, 0), [&] { fired.push_back("2"); });
    s.timer.DelayCall(LFloat(true, 0), [&] {
        fired.push_back("3");
        if (failures-- > 0) throw std::runtime_error("boom");
    });
    s.timer.DelayCall(LFloat(true, 0), [&] { fired.push_back("4"); });
    EXPECT_THROW(s.Frame(), std::runtime_error);
    EXPECT_EQ(fired, (std::vector<std::string>{"4", "3"}));
    ASSERT_EQ(s.timer.Count(), 3u);
    EXPECT_EQ(s.timer.Items()[2].id, 3);
    EXPECT_TRUE(log.Has("E LTimer: delayed call 3 failed; it is kept and the firing pass ends"));
    s.Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"4", "3", "3", "2", "1"}));
    EXPECT_EQ(s.timer.Count(), 0u);
}

TEST(LTimer, RunTimeWrapsAt32Bits) {
    LTimer timer;
    bool fired = false;
    timer.DelayCall(LFloat::MaxValue, [&] { fired = true; });
    timer.Update(LFloat::MaxValue);  // runTime = MaxValue: due
    timer.DelayCall(LFloat(true, 10), [] {});
    timer.Update(LFloat(true, 1));  // MaxValue + 1 wraps to MinValue: no longer due
    timer.LateUpdate();
    EXPECT_FALSE(fired);
    EXPECT_EQ(timer.Items()[0].runTime._val, INT32_MIN);
}

// The timer's calls hold what they capture until they leave the list, across the list's growth,
// and release it exactly once; the usual captures sit inside the call (no allocation).
TEST(DelayedCall, KeepsCapturesInPlaceThroughTheTimersListAndReleasesThemOnce) {
    auto record = std::make_shared<int>(7);
    std::weak_ptr<int> weak = record;
    std::array<char, 64> big{};
    big[63] = 5;
    struct ThrowingMove {
        ThrowingMove() = default;
        ThrowingMove(ThrowingMove&&) noexcept(false) {}
        void operator()() const {}
    };
    const struct {
        const char* name;
        DelayedCall call;
        bool isInline;
    } cases[] = {
        {"weak pointer", DelayedCall([weak] { (void)weak; }), true},
        {"weak and shared pointer", DelayedCall([weak, record] { (void)weak; }), true},
        {"std::function", DelayedCall(std::function<void()>([record] {})), true},
        {"64-byte capture", DelayedCall([big] { (void)big; }), false},
        {"throwing move", DelayedCall(ThrowingMove{}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call.IsInline(), c.isInline) << c.name;
    EXPECT_FALSE(DelayedCall(std::function<void()>()));
    EXPECT_FALSE(DelayedCall(static_cast<void (*)()>(nullptr)));
    EXPECT_THROW(DelayedCall()(), std::bad_function_call);

    const long before = record.use_count();
    Stepper s;
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i)  // enough calls to move the list's items more than once
        s.timer.DelayCall(LFloat(true, 100 * (i % 3)), [record, i, &seen, &big] {
            seen.push_back(*record + i + big[63] - 12);
        });
    s.timer.DelayCall(LFloat(true, 0), nullptr);  // an empty call is dropped without a call
    EXPECT_EQ(record.use_count(), before + 40);
    s.Frame();
    EXPECT_EQ(record.use_count(), before + 40 - 14);  // each fired call released its share
    for (int frame = 2; frame <= 4; ++frame) s.Frame();
    EXPECT_EQ(record.use_count(), before);
    ASSERT_EQ(seen.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(std::count(seen.begin(), seen.end(), i), 1) << i;
    EXPECT_EQ(s.timer.Count(), 0u);

    DelayedCall moved([record] {});
    DelayedCall target([record] {});
    target = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(target);
    EXPECT_EQ(record.use_count(), before + 1);
    target = nullptr;
    EXPECT_EQ(record.use_count(), before);
}

}  // namespace
}  // namespace Corvane
