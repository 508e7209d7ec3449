/*
 * Drives coroutines through a test world and checks in which frame and phase each wait resumes,
 * and what ends a routine early. Routine bodies are lambdas that write marks through their host
 * into one list, and the tests tick the world a known number of frames and compare the list
 * exactly. Frame numbers count from 0 before the first tick, so the expected marks depend on every
 * tick made earlier in the same test. Many tests end by checking that the world holds no routines,
 * which shows that finished or stopped ones are released.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

using namespace Engine;

namespace {

// Writes "<frame>:<step>" for every step of its routines, and "<frame>:U"/"<frame>:L" for its
// Update and LateUpdate, so a test reads the frame-by-frame timing off one list.
struct Host : MonoBehaviour {
    // Not owned; the list has to outlive the host.
    std::vector<std::string>* out;
    bool markUpdates = false;
    explicit Host(std::vector<std::string>* o) : out(o) {}
    void Mark(const std::string& step) { out->push_back(std::to_string(Time::frameCount()) + ":" + step); }
    void Update() override {
        if (markUpdates) Mark("U");
    }
    void LateUpdate() override {
        if (markUpdates) Mark("L");
    }
};

class Routines : public testing::Test {
protected:
    // Declared before the world, so it is destroyed after it and the host's pointer stays valid
    // during teardown.
    std::vector<std::string> steps;
    TestWorld world;
    Host* host = GameObject::Create("host")->AddComponent<Host>(&steps);

    // Hands over the marks and leaves the list empty, so each expectation covers just the steps
    // since the last call.
    std::vector<std::string> Take() { return std::exchange(steps, {}); }
};

TEST_F(Routines, EachWaitResumesInItsPhaseOfTheRightFrame) {
    host->markUpdates = true;
    // Moves to frame 1 and drops its marks, so the routine starts between frames 1 and 2 and the
    // list opens with its own first step.
    world.Tick();
    Take();
    // The host comes in as a parameter, not a capture: parameters are copied into the coroutine's
    // frame, while captures stay in the lambda object.
    auto body = [](Host* h) -> Routine {
        h->Mark("begin");
        co_await WaitForNextFrame{};
        h->Mark("next");
        co_await WaitForEndOfFrame{};
        h->Mark("eof");
        co_await WaitForEndOfFrame{};  // from the end of the frame: the next frame's end
        h->Mark("eof2");
        co_await WaitForNextFrame{};
        h->Mark("next2");
    };
    host->StartCoroutine(body(host));
    EXPECT_EQ(Take(), (std::vector<std::string>{"1:begin"}));  // the first step runs at once
    // Runs frames 2 to 5. In frame 2 the routine resumes between Update and LateUpdate and again
    // after LateUpdate; frame 3 resumes it at its end alone, frame 4 between the two updates, and
    // frame 5 shows nothing left to run.
    world.Frames(4);
    EXPECT_EQ(Take(), (std::vector<std::string>{"2:U", "2:next", "2:L", "2:eof", "3:U", "3:L", "3:eof2",
                                                "4:U", "4:next2", "4:L", "5:U", "5:L"}));
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST(RoutineFixedSteps, AWaitForTheFixedStepResumesAfterTheNextStepWhicheverFrameRunsIt) {
    WorldSettings settings;
    // With steps of 0.5 s, the ticks of 0.25, 0.25 and 1.0 s give zero, one and two fixed steps.
    settings.fixedDeltaTime = 0.5f;
    TestWorld w(settings);
    std::vector<std::string> out;
    // Adds a mark for the fixed step to the inherited Update and LateUpdate marks, so the list
    // shows the order of all three.
    struct Stepped : Host {
        using Host::Host;
        void FixedUpdate() override { Mark("F"); }
    };
    auto* h = GameObject::Create("h")->AddComponent<Stepped>(&out);
    h->markUpdates = true;
    auto body = [](Host* host) -> Routine {
        co_await WaitForFixedUpdate{};
        host->Mark("fixed1");
        co_await WaitForFixedUpdate{};  // from inside a step: the following one
        host->Mark("fixed2");
        co_await WaitForFixedUpdate{};
        host->Mark("fixed3");
    };
    h->StartCoroutine(body(h));
    w.Tick(0.25f);  // no fixed step in this frame: still waiting
    w.Tick(0.25f);
    w.Tick(1.0f);   // two steps in one frame
    // The two steps of frame 3 each resume the routine once, so a wait is counted in steps and not
    // in frames. The fixed steps also come before Update.
    EXPECT_EQ(out, (std::vector<std::string>{"1:U", "1:L", "2:F", "2:fixed1", "2:U", "2:L", "3:F", "3:fixed2",
                                             "3:F", "3:fixed3", "3:U", "3:L"}));
    EXPECT_EQ(w->routines().count(), 0u);
}

TEST_F(Routines, SecondsAreSummedInSinglePrecisionFromTheNextFrame) {
    struct Case {
        float seconds, dt;
        int frame;  // the frame in which the routine resumes
    };
    // The routine starts in frame 0, so frame 1 is the first whose delta counts. For 0.3 s at 0.25
    // s a frame, the sum is 0.25 after frame 1, too little, and 0.5 after frame 2, so it resumes
    // there.
    const Case cases[] = {
        {1.0f, 0.1f, 10},  // ten float deltas of 0.1 reach 1.0
        {0.0f, 0.1f, 1},   // never in the frame it began
        {0.5f, 0.25f, 2},
        {0.3f, 0.25f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.dt);
        // A new world for each case, so that its frames count from the start and the expected
        // frame equals the length of the wait.
        TestWorld w;
        std::vector<std::string> out;
        auto* h = GameObject::Create("h")->AddComponent<Host>(&out);
        auto body = [](Host* host, float s) -> Routine {
            co_await WaitForSeconds{s};
            host->Mark("done");
        };
        h->StartCoroutine(body(h, c.seconds));
        // Twelve frames go past the longest wait of ten, so a second resume would show up as an
        // extra mark.
        w.Frames(12, c.dt);
        EXPECT_EQ(out, (std::vector<std::string>{std::to_string(c.frame) + ":done"}));
    }
}

TEST_F(Routines, ScaledAndRealtimeSecondsAndConditions) {
    // A frame of 0.5 s then adds 0.25 s of scaled time. One scaled second takes four frames, while
    // one realtime second takes two.
    Time::SetTimeScale(0.5f);
    bool flag = false;
    auto scaled = [](Host* h) -> Routine {
        co_await WaitForSeconds{1.0f};
        h->Mark("scaled");
    };
    auto real = [](Host* h) -> Routine {
        co_await WaitForSecondsRealtime{1.0f};
        h->Mark("real");
    };
    auto until = [](Host* h, bool* f) -> Routine {
        // The predicate holds a pointer to the test's flag, so it sees changes made between ticks.
        // The flag must outlive the routine.
        co_await WaitUntil{[f] { return *f; }};
        h->Mark("until");
        co_await WaitWhile{[f] { return *f; }};
        h->Mark("while");
    };
    host->StartCoroutine(scaled(host));
    host->StartCoroutine(real(host));
    host->StartCoroutine(until(host, &flag));
    world.Frames(2, 0.5f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"2:real"}));
    // Ends the first condition wait in frame 3. The second one waits for as long as the flag is
    // set, so the routine stays there through frame 4.
    flag = true;
    world.Frames(2, 0.5f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"3:until", "4:scaled"}));
    flag = false;
    world.Tick(0.5f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"5:while"}));
}

TEST_F(Routines, NestedRoutinesRunToTheirEndAsPartOfTheCaller) {
    // The name is taken by value, so the coroutine keeps its own copy after the caller's temporary
    // is gone.
    auto inner = [](Host* h, std::string name) -> Routine {
        h->Mark(name + "-in");
        co_await WaitForNextFrame{};
        h->Mark(name + "-out");
    };
    // This lambda has a capture, which the coroutine reads through the lambda object after it
    // resumes. The object is a local of the test and lives until both frames have run; passing the
    // lambda as a temporary would leave the routine with a dangling capture.
    auto outer = [inner](Host* h) -> Routine {
        co_await inner(h, "a");
        co_await inner(h, "b");
        h->Mark("end");
    };
    host->StartCoroutine(outer(host));
    EXPECT_EQ(Take(), (std::vector<std::string>{"0:a-in"}));
    world.Frames(2);
    // The second inner routine begins in the same frame in which the first ends, so nesting costs
    // no frame of its own: two waits of one frame take two frames.
    EXPECT_EQ(Take(), (std::vector<std::string>{"1:a-out", "1:b-in", "2:b-out", "2:end"}));
}

TEST_F(Routines, OperationsResumeTheFrameAfterTheyComplete) {
    auto op = std::make_shared<AsyncOperation>();
    // Taking the shared pointer by value keeps the operation alive for as long as the routine
    // waits on it.
    auto body = [](Host* h, std::shared_ptr<AsyncOperation> o) -> Routine {
        co_await o;
        h->Mark("loaded");
        co_await o;  // complete already: no wait
        h->Mark("again");
    };
    host->StartCoroutine(body(host, op));
    world.Frames(2);
    EXPECT_TRUE(steps.empty());
    // Completed between frames 2 and 3, so the waiting routine resumes in frame 3.
    op->Complete();
    world.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"3:loaded", "3:again"}));
}

TEST_F(Routines, StopWithTheOwnerAndOnRequest) {
    auto loop = [](Host* h, std::string name) -> Routine {
        // Has no end of its own, so whatever stops it in this test comes from outside.
        while (true) {
            h->Mark(name);
            co_await WaitForNextFrame{};
        }
    };
    Coroutine a = host->StartCoroutine(loop(host, "a"));
    host->StartCoroutine(loop(host, "b"));
    world.Tick();
    // Stops one routine by its handle; its neighbour on the same host goes on, as "2:b" shows.
    host->StopCoroutine(a);
    world.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"0:a", "0:b", "1:a", "1:b", "2:b"}));

    host->gameObject()->SetActive(false);  // deactivation stops them
    // Activating the object again does not bring the stopped routines back.
    host->gameObject()->SetActive(true);
    world.Tick();
    EXPECT_TRUE(Take().empty());

    host->StartCoroutine(loop(host, "c"));
    // This destruction is deferred. Called after frame 3, it lets the routine take its step in
    // frame 4 before the host goes, and frame 5 runs nothing.
    Object::Destroy(host->gameObject());
    world.Frames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"3:c", "4:c"}));  // runs until the end of its last frame
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, ARoutineMayStopOrDestroyItsOwnOwner) {
    auto self = [](Host* h) -> Routine {
        h->Mark("a");
        co_await WaitForNextFrame{};
        // Destroys the host while its own routine is executing. The step must not touch the host
        // after this; the next wait is where the routine is dropped.
        Object::DestroyImmediate(h->gameObject());
        co_await WaitForNextFrame{};
        ADD_FAILURE() << "ran after its owner was destroyed";
    };
    host->StartCoroutine(self(host));
    world.Frames(3);
    EXPECT_EQ(world->routines().count(), 0u);
    EXPECT_EQ(world->objectCount(), 0u);
}

// The first step runs inside StartCoroutine; when it destroys its owner at once, the owner's
// memory stays until the step has returned, between frames as inside them.
struct Mortal : MonoBehaviour {
    // Must be set before the object is destroyed, because the destructor writes through it without
    // a check.
    bool* freed = nullptr;
    int steps = 0;
    ~Mortal() override { *freed = true; }
};

TEST_F(Routines, AFirstStepThatDestroysItsOwnerAtOnceKeepsItUntilTheStepReturns) {
    auto body = [](Mortal* m) -> Routine {
        Object::DestroyImmediate(m->gameObject());
        // The object is already destroyed for the engine, but its memory must still be there, or
        // the increment below would write to freed memory.
        EXPECT_FALSE(*m->freed);
        ++m->steps;  // the owner is still there
        co_await WaitForNextFrame{};
        ADD_FAILURE() << "resumed after its owner was destroyed";
    };
    for (bool insideFrame : {false, true}) {
        SCOPED_TRACE(insideFrame ? "inside a frame" : "between frames");
        bool freed = false;
        auto* mortal = GameObject::Create("mortal")->AddComponent<Mortal>();
        mortal->freed = &freed;
        if (insideFrame) {
            // Runs the start from inside a tick. The flag is tested first because the hook could
            // otherwise use the freed pointer if it were called again.
            const World::HookId hook = world->AddFrameHook(FramePhase::Input, [&] {
                if (!freed) mortal->StartCoroutine(body(mortal));
            });
            world.Tick();
            // The hook refers to locals of this loop pass, so it has to go before they do.
            world->RemoveFrameHook(hook);
        } else {
            mortal->StartCoroutine(body(mortal));
        }
        EXPECT_TRUE(freed);  // freed once nothing of it is running any more
        world.Frames(2);
        EXPECT_EQ(world->routines().count(), 0u);
    }
    EXPECT_EQ(world->objectCount(), 1u);  // the host of the fixture
}

TEST_F(Routines, RefusedOnAnInactiveObjectAndEndedByExceptions) {
    LogCapture log;
    auto throwing = [](Host* h) -> Routine {
        h->Mark("x");
        co_await WaitForNextFrame{};
        throw std::runtime_error("bad step");
    };
    host->StartCoroutine(throwing(host));
    world.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine ended by an exception: bad step"));
    EXPECT_EQ(world->routines().count(), 0u);

    host->gameObject()->SetActive(false);
    // A refused start returns a handle that tests false and does not throw.
    EXPECT_FALSE(host->StartCoroutine(throwing(host)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is inactive or destroyed"));
    // One mark in all: the routine threw on its second step, and the refused start did not even
    // run its first.
    EXPECT_EQ(Take(), (std::vector<std::string>{"0:x"}));
}

}  // namespace
