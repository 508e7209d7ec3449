/*
 * Checks when the life cycle hooks of a component run, from Awake inside AddComponent to
 * OnDestroy. Recorder components write "name.Hook" entries to a shared journal, and the tests
 * compare whole sequences, so an extra, missing or misplaced call fails. Objects are created and
 * changed between frames or from inside an Update callback, then Tick moves the world on.
 * Activity, the enabled flag and deferred destruction decide which hooks run and when.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

using namespace Engine;
using EngineTests::Journal;
using EngineTests::Recorder;

namespace {

class LifeCycle : public testing::Test {
protected:
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;

    // Hands over the entries so far and leaves the journal empty, so each expectation covers only
    // what happened since the last Take.
    Journal Take() { return std::exchange(journal, {}); }
};

TEST_F(LifeCycle, OrderOfHooksOverAnObjectsLife) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>(&journal);
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));  // at once, inside AddComponent

    world.Tick();
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "a.LateUpdate"}));
    world.Tick();
    EXPECT_EQ(Take(), (Journal{"a.Update", "a.LateUpdate"}));

    r->SetEnabled(false);
    world.Tick();
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Journal{"a.OnDisable", "a.OnEnable"}));  // no Start again, no Update while off

    Object::Destroy(go);
    EXPECT_TRUE(Take().empty());  // deferred
    world.Tick();
    // The object still gets a full Update and LateUpdate in the frame after the request; OnDisable
    // and OnDestroy follow at its end.
    EXPECT_EQ(Take(), (Journal{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifeCycle, ComponentsOfAnInactiveObjectWakeWhenItIsActivated) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    parent->SetActive(false);
    child->AddComponent<Recorder>(&journal);
    auto* off = child->AddComponent<Recorder>(&journal, "off");
    // Disabled before its first Awake, which separates the two conditions: activity of the object
    // decides Awake, the enabled flag decides OnEnable and Start.
    off->SetEnabled(false);
    world.Frames(2);
    EXPECT_TRUE(Take().empty());  // Awake is deferred while inactive in the hierarchy
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    // Awake runs even for a disabled component; OnEnable only for the enabled one.
    EXPECT_EQ(Take(), (Journal{"child.Awake", "child.OnEnable", "off.Awake"}));
    world.Tick();
    EXPECT_EQ(Take(), (Journal{"child.Start", "child.Update", "child.LateUpdate"}));

    // Enabling sends OnEnable at once. Start waits for the next frame and runs before the Updates,
    // and child gets no second one.
    off->SetEnabled(true);
    world.Tick();
    EXPECT_EQ(Take(), (Journal{"off.OnEnable", "off.Start", "child.Update", "off.Update", "child.LateUpdate",
                               "off.LateUpdate"}));

    // Deactivating the parent is enough to disable components on the child. OnDisable has then
    // already run, so the destruction below adds only OnDestroy.
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"child.OnDisable", "off.OnDisable"}));
    Object::DestroyImmediate(parent);
    EXPECT_EQ(Take(), (Journal{"child.OnDestroy", "off.OnDestroy"}));  // woken, so destroyed with hooks
}

TEST_F(LifeCycle, NeverWokenComponentsGetNoDestroyHook) {
    auto* go = GameObject::Create("sleeper");
    go->SetActive(false);
    go->AddComponent<Recorder>(&journal);
    // This component never had Awake, so OnDestroy would have no counterpart; the journal stays
    // empty throughout.
    Object::DestroyImmediate(go);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifeCycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* ra = a->AddComponent<Recorder>(&journal);
    b->AddComponent<Recorder>(&journal);
    Handle<GameObject> hb = b;
    // Both requests are made during a's Update, before b has had its own. b still runs Update and
    // LateUpdate in this frame, because destruction waits for the end.
    ra->onUpdate = [&] {
        Object::Destroy(hb.Get());
        Object::Destroy(ra->gameObject());  // itself too
        EXPECT_NE(hb.Get(), nullptr);       // still there during this frame
    };
    world.Tick();
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                               "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                               "b.OnDestroy", "a.OnDisable", "a.OnDestroy"}));  // in the order asked
    // The handle reads as null once the frame is over, and the object count shows that a, which
    // asked for its own destruction, is gone too.
    EXPECT_EQ(hb.Get(), nullptr);
    EXPECT_EQ(world->objectCount(), 0u);
    world.Tick();
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifeCycle, DestroyImmediateOfItselfInsideUpdateIsSafe) {
    auto* a = GameObject::Create("a");
    auto* ra = a->AddComponent<Recorder>(&journal);
    auto* b = GameObject::Create("b");
    b->AddComponent<Recorder>(&journal);
    ra->onUpdate = [&] { Object::DestroyImmediate(ra->gameObject()); };
    world.Tick();
    // Discards the frame in which a removes itself; the next one shows that a gets no more hooks
    // and b still gets its own.
    Take();
    world.Tick();
    EXPECT_EQ(Take(), (Journal{"b.Update", "b.LateUpdate"}));
}

TEST_F(LifeCycle, ComponentAddedDuringUpdateStartsNextFrame) {
    auto* a = GameObject::Create("a");
    auto* ra = a->AddComponent<Recorder>(&journal);
    world.Tick();
    Take();
    ra->onUpdate = [&] {
        ra->onUpdate = nullptr;
        GameObject::Create("late")->AddComponent<Recorder>(&journal);
    };
    world.Tick();
    // Awake and OnEnable of the new component fall between a's Update and LateUpdate, since they
    // run inside AddComponent. Its own Start, Update and LateUpdate are left to the next frame.
    EXPECT_EQ(Take(), (Journal{"a.Update", "late.Awake", "late.OnEnable", "a.LateUpdate"}));
    world.Tick();
    EXPECT_EQ(Take(), (Journal{"late.Start", "a.Update", "late.Update", "a.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifeCycle, DestroyedComponentLeavesItsObject) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>(&journal);
    Object::Destroy(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), r);  // until the end of the frame
    world.Tick();
    // Only the component goes; go itself stays usable, which is why it can still be queried here.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(go->componentCount(), 1u);  // the Transform
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable",
                               "a.OnDestroy"}));
}

TEST_F(LifeCycle, TransformCannotBeDestroyedAlone) {
    LogCapture log;
    auto* go = GameObject::Create("a");
    // The deferred and the immediate call are both refused, each with an error, because an object
    // keeps its transform for life.
    Object::Destroy(go->transform());
    Object::DestroyImmediate(go->transform());
    world.Tick();
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(LifeCycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    auto* a = GameObject::Create("a")->AddComponent<Recorder>(&journal);
    GameObject::Create("b")->AddComponent<Recorder>(&journal);
    // a comes before b in the update order, so b's hooks run after the throw and show that the
    // frame was not cut short.
    a->onUpdate = [] { throw std::runtime_error("boom"); };
    world.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "exception in Update of \"a\": boom"));
    EXPECT_EQ(journal.back(), "b.LateUpdate");
}

TEST_F(LifeCycle, WorldTeardownDestroysEverything) {
    Journal j;
    {
        TestWorld inner;
        auto* keep = GameObject::Create("kept");
        keep->AddComponent<Recorder>(&j);
        // Marked to survive a scene load, yet the end of its world still destroys it with its
        // hooks.
        Object::DontDestroyOnLoad(keep);
        inner.Tick();
    }
    EXPECT_EQ(j.back(), "kept.OnDestroy");
    // While inner lived it was the current world; its destruction makes the fixture's world
    // current again.
    EXPECT_EQ(World::Current(), &world.world());
}

}  // namespace
