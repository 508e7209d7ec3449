/*
 * Exercises two framework helpers against a live test world. Path lookups and transform resets run
 * on a small hierarchy built from the root down, and a keep-alive component is checked by loading
 * a second scene. Both tests construct their world before creating objects in it.
 */
#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "framework/core/DontDestroy.h"
#include "framework/core/TransformEx.h"

namespace Corvane {
namespace {

TEST(TransformEx, ResetAndFindUnderATopLevelObject) {
    Engine::TestWorld world;
    Engine::GameObject* root = Engine::GameObject::Create("uiroot");
    Engine::GameObject* canvas = Engine::GameObject::Create("Canvas", root->transform());
    Engine::GameObject* top = Engine::GameObject::Create("Top", canvas->transform());
    top->SetActive(false);  // found even when inactive
    EXPECT_EQ(TransformEx::Find("uiroot", "Canvas/Top"), top);
    EXPECT_EQ(TransformEx::Find("uiroot", "Canvas/Missing"), nullptr);
    EXPECT_EQ(TransformEx::Find("Canvas", "Top"), nullptr);  // not a top-level object
    EXPECT_EQ(TransformEx::Find("nothing", "Canvas"), nullptr);

    Engine::Transform* t = top->transform();
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
    t->SetLocalScale({2, 2, 2});
    TransformEx::Reset(top);
    EXPECT_EQ(t->localPosition(), (Engine::Vector3{0, 0, 0}));
    EXPECT_EQ(t->localRotation(), Engine::Quaternion::identity());
    EXPECT_EQ(t->localScale(), Engine::Vector3::one());
    // Reset takes a game object above and a transform here, so the cast picks the overload. A null
    // transform has to be accepted quietly.
    TransformEx::Reset(static_cast<Engine::Transform*>(nullptr));
}

TEST(DontDestroy, KeepsItsObjectAcrossSceneLoads) {
    Engine::TestWorld world;
    world->RegisterScene(1, "Next", [] {});
    // Handles are used because a raw pointer to the dropped object would dangle after the load,
    // while a handle turns false.
    Engine::Handle<Engine::GameObject> kept(Engine::GameObject::Create("uiroot_main"));
    kept.Get()->AddComponent<DontDestroy>();
    Engine::Handle<Engine::GameObject> dropped(Engine::GameObject::Create("scene object"));
    ASSERT_TRUE(world->LoadScene(1));
    world.Tick();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
}

}  // namespace
}  // namespace Corvane
