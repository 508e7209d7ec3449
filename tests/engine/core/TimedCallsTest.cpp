/*
 * Checks callbacks that the world runs by time or phase: frame hooks, posted calls, repeating
 * invokes and millisecond delays. Each is registered, frames are ticked, and the frame numbers of
 * the calls are compared. Ticks without an argument last 1/60 s, which the expected frame numbers
 * rest on. Repeating invokes follow scaled time and the life of their behaviour, while the delays
 * follow unscaled time and report through a task.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

using namespace Engine;

namespace {

// Marks "<frame>:<what>" for its Update and for whatever the test hooks in.
struct Marker : MonoBehaviour {
    std::vector<std::string>* out;
    explicit Marker(std::vector<std::string>* o) : out(o) {}
    void Mark(const std::string& what) { out->push_back(std::to_string(Time::frameCount()) + ":" + what); }
    void Start() override { Mark("S"); }
    void Update() override { Mark("U"); }
};

class TimedCalls : public testing::Test {
protected:
    // Outlives the world declared after it, since the marker keeps a pointer to it.
    std::vector<std::string> marks;
    TestWorld world;
    GameObject* object = GameObject::Create("marker");
    Marker* marker = object->AddComponent<Marker>(&marks);

    std::vector<std::string> Take() { return std::exchange(marks, {}); }
};

TEST_F(TimedCalls, AfterUpdatePhaseRunsBetweenUpdateAndTheRoutines) {
    // The hook, the routine and the posted call are registered in a different order from the one
    // they run in, so the result shows the order of the phases.
    world->AddFrameHook(FramePhase::AfterUpdate, [&] { marker->Mark("tween"); });
    marker->StartCoroutine([](Marker* m) -> Routine {
        co_await WaitForNextFrame{};
        m->Mark("routine");
    }(marker));
    world->Post([&] { marker->Mark("posted"); });
    world.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"1:posted", "1:S", "1:U", "1:tween", "1:routine"}));
}

TEST_F(TimedCalls, InvokeRepeatingOnScaledTimeWithoutCatchUpAndNoneWhileInactive) {
    std::vector<int> calls;
    // The first call is due after 0.5 s and the following ones 1 s apart.
    marker->InvokeRepeating([&] { calls.push_back(Time::frameCount()); }, 0.5f, 1.0f);
    world.Frames(29);
    EXPECT_TRUE(calls.empty());
    world.Tick();  // 30 frames of 1/60 s: 0.5 s
    world.Frames(60);
    EXPECT_EQ(calls, (std::vector<int>{30, 90}));

    // Half the time scale: the next call comes after 120 frames.
    Time::SetTimeScale(0.5f);
    calls.clear();
    // Each frame now adds 1/120 s, so the second after frame 90 ends in frame 210.
    world.Frames(120);
    EXPECT_EQ(calls, (std::vector<int>{210}));
    Time::SetTimeScale(1);

    // Inactive: no calls, and the clock stands still.
    calls.clear();
    world.Frames(30);  // half of the next second
    object->SetActive(false);
    // These 300 frames would hold five calls if the clock ran. It keeps the half second it had, so
    // 30 more active frames complete the interval: 29 without a call, then one.
    world.Frames(300);
    object->SetActive(true);
    EXPECT_TRUE(calls.empty());
    world.Frames(29);
    EXPECT_TRUE(calls.empty());
    world.Tick();
    EXPECT_EQ(calls.size(), 1u);

    // A frame of 3.5 s makes one call, and the cadence goes on from there.
    calls.clear();
    world.Tick(3.5f);
    EXPECT_EQ(calls.size(), 1u);
    // The next call comes 60 frames after the long one, a full interval later; the missed calls
    // are not made up.
    world.Frames(59);
    EXPECT_EQ(calls.size(), 1u);
    world.Tick();
    EXPECT_EQ(calls.size(), 2u);

    marker->CancelInvoke();
    EXPECT_FALSE(marker->IsInvoking());
    world.Frames(120);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TimedCalls, InvokeEndsWithItsBehaviourAndRefusesBadTimes) {
    int calls = 0;
    marker->InvokeRepeating([&] { ++calls; }, 0, 0.1f);
    EXPECT_TRUE(marker->IsInvoking());
    world.Tick();
    EXPECT_EQ(calls, 1);
    // The interval of 0.1 s is six frames, so no call is due in the frame that removes the object,
    // and later ones never come.
    Object::Destroy(object);
    world.Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world->invokes().count(), 0u);

    // The fixture's marker went with its object, so the refusals need a live behaviour.
    auto* other = GameObject::Create("other")->AddComponent<Marker>(&marks);
    LogCapture log;
    // An id of 0 means that nothing was scheduled.
    EXPECT_EQ(other->InvokeRepeating([&] { ++calls; }, -1, 1), 0u);
    // NaN compares false with every number, so a plain "less than zero" test would let it through.
    EXPECT_EQ(other->InvokeRepeating([&] { ++calls; }, std::nanf(""), 1), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_FALSE(other->IsInvoking());
}

TEST_F(TimedCalls, MillisecondWaitSpecialCounts) {
    LogCapture log;
    int zero = 0, forever = 0, negative = 0;
    auto t0 = TaskDelay(0, [&] { ++zero; });
    EXPECT_EQ(zero, 1);  // inside the call
    EXPECT_TRUE(t0->completed);
    EXPECT_FALSE(t0->faulted);

    auto tForever = TaskDelay(-1, [&] { ++forever; });
    // Just -1 stands for an endless wait. This count is refused with one logged error and a
    // faulted task, and its call is never made.
    auto tNegative = TaskDelay(-2, [&] { ++negative; });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TaskDelay"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(tNegative->faulted);
    world.Frames(600);
    EXPECT_EQ(forever, 0);
    EXPECT_EQ(negative, 0);
    EXPECT_FALSE(tForever->completed);
    EXPECT_EQ(world->timedTasks().count(), 0u);  // nothing is held for a wait that never ends
}

TEST_F(TimedCalls, MillisecondWaitRunsOnUnscaledTimeInThePostedPhase) {
    world.Tick();
    Take();
    Time::SetTimeScale(0);  // the wait ignores the time scale
    // Started after frame 1, so the six frames that make up 100 ms are 2 to 7.
    auto task = TaskDelay(100, [&] { marker->Mark("wait"); });
    world.Frames(5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"2:U", "3:U", "4:U", "5:U", "6:U"}));
    world.Tick();  // six frames of 1/60 s: 100 ms
    // The call comes before Update in its frame, like a posted call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"7:wait", "7:U"}));
    EXPECT_TRUE(task->completed);
    EXPECT_FALSE(task->faulted);
}

TEST_F(TimedCalls, MillisecondWaitKeepsTheCallsFailureInItsTask) {
    LogCapture log;
    // A delay of 10 ms is shorter than one frame of about 16.7 ms, so a single tick completes it.
    auto throws = TaskDelay(10, [] { throw std::runtime_error("boom"); });
    // A missing call is treated as a failure of the task when the time is up, not when the delay
    // is requested.
    auto none = TaskDelay(10, nullptr);
    world.Tick();
    EXPECT_TRUE(throws->completed && throws->faulted);
    EXPECT_EQ(throws->error, "boom");
    EXPECT_TRUE(none->completed && none->faulted);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);  // silent
}

}  // namespace
