#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/TestWorld.h"

using namespace Engine;

namespace {

struct Counter : MonoBehaviour {
    int calls = 0;
    void Hit() { ++calls; }
};

TEST(Handles, ReadAsNullOnceTheTargetIsDestroyed) {
    TestWorld world;
    auto* go = GameObject::Create("a");
    auto* counter = go->AddComponent<Counter>();
    Handle<GameObject> object = go;
    Handle<Counter> component = counter;
    EXPECT_EQ(object.Get(), go);
    EXPECT_EQ(component.Get(), counter);
    EXPECT_TRUE(component.Call([](Counter& c) { c.Hit(); }));
    EXPECT_EQ(counter->calls, 1);

    Object::DestroyImmediate(go);
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component.Call([](Counter& c) { c.Hit(); }));  // a harmless no-op
    // The engine's operations accept what a stale handle yields.
    Object::Destroy(object.Get());
    Object::DestroyImmediate(component.Get());
    world.Tick();
}

TEST(Handles, StayNullWhenTheSlotIsReused) {
    TestWorld world;
    auto* host = GameObject::Create("host");
    Handle<Counter> staleCounter = host->AddComponent<Counter>();
    Object::DestroyImmediate(staleCounter.Get());
    auto* freshCounter = host->AddComponent<Counter>();
    EXPECT_EQ(freshCounter->id().index, staleCounter.id().index);  // the freed slot is taken again
    EXPECT_NE(freshCounter->id().generation, staleCounter.id().generation);
    EXPECT_EQ(staleCounter.Get(), nullptr);
    EXPECT_EQ(Handle<Counter>(freshCounter).Get(), freshCounter);

    Handle<GameObject> staleObject = GameObject::Create("first");
    Object::DestroyImmediate(staleObject.Get());
    auto* second = GameObject::Create("second");
    EXPECT_EQ(second->id().index, staleObject.id().index);
    EXPECT_EQ(staleObject.Get(), nullptr);
    EXPECT_EQ(Handle<GameObject>(second).Get(), second);
}

// Each world has its own slots: a handle made in one world never resolves in another, though the
// other world has a live target in the same slot (of another type, here).
struct Other : MonoBehaviour {};

TEST(Handles, BelongToTheWorldThatMadeThem) {
    Handle<GameObject> oldObject;
    Handle<Counter> oldCounter;
    {
        TestWorld first;
        oldObject = GameObject::Create("first");
        oldCounter = oldObject.Get()->AddComponent<Counter>();
    }
    TestWorld second;
    auto* go = GameObject::Create("second");
    auto* other = go->AddComponent<Other>();
    EXPECT_EQ(go->id().index, oldObject.id().index);
    EXPECT_EQ(other->id().index, oldCounter.id().index);
    EXPECT_EQ(other->id().generation, oldCounter.id().generation);
    EXPECT_EQ(oldObject.Get(), nullptr);
    EXPECT_EQ(oldCounter.Get(), nullptr);
    EXPECT_EQ(second->Get(oldObject.id()), nullptr);

    // A world made while another is current: each resolves only its own handles.
    Handle<GameObject> outer = go;
    Handle<GameObject> inner;
    {
        TestWorld nested;
        inner = GameObject::Create("nested");
        EXPECT_EQ(outer.Get(), nullptr);
        EXPECT_EQ(inner.Get()->name(), "nested");
        EXPECT_NE(nested->serial(), second->serial());
    }
    EXPECT_EQ(outer.Get(), go);
    EXPECT_EQ(inner.Get(), nullptr);
}

TEST(Handles, DefaultHandlesAreNullAndNoWorldMeansNull) {
    Handle<GameObject> none;
    EXPECT_FALSE(none.id());
    EXPECT_EQ(none.Get(), nullptr);
    Handle<Counter> stale;
    {
        TestWorld world;
        stale = GameObject::Create("a")->AddComponent<Counter>();
        EXPECT_TRUE(stale);
    }
    EXPECT_EQ(stale.Get(), nullptr);
}

}  // namespace
