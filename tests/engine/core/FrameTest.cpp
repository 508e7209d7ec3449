/*
 * Checks how a world's frame is driven: how many fixed steps a frame time yields, in what order
 * posted tasks, frame hooks and component hooks run, and whether hooks are reached through
 * different base class layouts. Each test builds a TestWorld, attaches small MonoBehaviours that
 * record their calls, advances time with Tick or Frames, then compares the record.
 * GameObject::Create is given no world, so the TestWorld is built first.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/TestWorld.h"

using namespace Engine;

namespace {

struct FixedOnly : MonoBehaviour {
    std::vector<float> deltas;
    void FixedUpdate() override { deltas.push_back(Time::deltaTime()); }
};

TEST(Frame, FixedStepsFollowTheAccumulatedScaledTime) {
    WorldSettings settings;
    settings.fixedDeltaTime = 0.25f;
    TestWorld world(settings);
    auto* f = GameObject::Create("f")->AddComponent<FixedOnly>();
    struct Step {
        float dt;
        size_t total;  // FixedUpdate calls so far
    };
    // With a 0.25 step, 0.1 runs nothing, 0.1 + 0.2 = 0.3 runs one step and leaves 0.05, and 0.05
    // + 0.5 = 0.55 runs two more. The last frame has 3.05 to spend, enough for 12 steps, but the
    // cap lets 8 run: 3 + 8 = 11.
    const Step steps[] = {{0.1f, 0}, {0.2f, 1}, {0.5f, 3}, {0.0f, 3}, {3.0f, 11}};  // 8 at most per frame
    for (const auto& s : steps) {
        world.Tick(s.dt);
        EXPECT_EQ(f->deltas.size(), s.total) << "after dt " << s.dt;
    }
    for (float d : f->deltas) EXPECT_EQ(d, 0.25f);  // deltaTime is the fixed step inside FixedUpdate
    EXPECT_FLOAT_EQ(Time::deltaTime(), 3.0f);
    Time::SetTimeScale(0);
    world.Tick(1.0f);
    EXPECT_EQ(f->deltas.size(), 11u);
    // Unscaled time sums the dt values, 0.1 + 0.2 + 0.5 + 0 + 3 + 1 = 4.8; scaled time lacks the
    // last 1.0, which passed at scale 0.
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 4.8f);
    EXPECT_FLOAT_EQ(Time::time(), 3.8f);
    EXPECT_EQ(Time::frameCount(), 6);
}

TEST(Frame, PhasesAndPostedTasksRunInOrder) {
    TestWorld world;
    std::vector<std::string> order;
    struct Probe : MonoBehaviour {
        std::vector<std::string>* order;
        explicit Probe(std::vector<std::string>* o) : order(o) {}
        void Update() override { order->push_back("Update"); }
        void LateUpdate() override { order->push_back("LateUpdate"); }
    };
    GameObject::Create("p")->AddComponent<Probe>(&order);
    world->AddFrameHook(FramePhase::Layout, [&] { order.push_back("Layout"); });
    const auto input = world->AddFrameHook(FramePhase::Input, [&] { order.push_back("Input"); });
    std::thread worker([&] {
        world->Post([&] { order.push_back("posted 1"); });
        world->Post([&] { order.push_back("posted 2"); });
    });
    // Joining first guarantees that both posts are queued before the frame begins; otherwise the
    // expected order would depend on thread timing.
    worker.join();
    world.Tick();
    EXPECT_EQ(order,
              (std::vector<std::string>{"posted 1", "posted 2", "Input", "Update", "LateUpdate", "Layout"}));
    order.clear();
    // Posted tasks run once, while hooks stay until removed, so the second frame lacks the tasks
    // and the Input entry but still has Layout.
    world->RemoveFrameHook(input);
    world.Tick();
    EXPECT_EQ(order, (std::vector<std::string>{"Update", "LateUpdate", "Layout"}));
}

struct Interface {
    virtual ~Interface() = default;
    virtual int Value() = 0;
};
// The engine base is not the first base: its hooks are reached through adjusted pointers.
struct SecondBase : Interface, MonoBehaviour {
    int late = 0;
    int Value() override { return late; }
    void LateUpdate() override { ++late; }
};
struct UpdateViaBase : MonoBehaviour {
    int updates = 0;
    void Update() override { ++updates; }
};
// Overrides only LateUpdate, so the Update it inherits from UpdateViaBase must still be found and
// called.
struct Derived : UpdateViaBase {
    void LateUpdate() override {}
};

TEST(Frame, HooksAreFoundWhateverTheBaseOrder) {
    TestWorld world;
    auto* second = GameObject::Create("s")->AddComponent<SecondBase>();
    auto* derived = GameObject::Create("d")->AddComponent<Derived>();
    world.Frames(3);
    EXPECT_EQ(second->Value(), 3);
    EXPECT_EQ(derived->updates, 3);
}

}  // namespace
