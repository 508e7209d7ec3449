/*
 * Drives DragAndDrog3D with injected mouse input and checks where the dragged box ends up. A press
 * picks the box under the pointer, later moves write positions to it, and losing the target ends
 * the drag. Each test builds its own Scene, puts the component on a separate host object and runs
 * a frame before the first press.
 */
#include <gtest/gtest.h>

#include "DragFixture.h"
#include "devtools/DragAndDrog3D.h"

using DevtoolsScene::Near;
using DevtoolsScene::Scene;
using Engine::Vector3;

namespace {

TEST(DragAndDrog3D, WritesTheWorldPointUnderTheMouseIntoTheTargetsLocalPosition) {
    Scene scene;
    Engine::GameObject* parent = Engine::GameObject::Create("parent");
    parent->transform()->SetPosition({100, 0, 0});
    Engine::GameObject* child = scene.Box("child", {100, 0, 0}, 0, Vector3::one(), parent->transform());
    auto* drag = Engine::GameObject::Create("host")->AddComponent<Corvane::DragAndDrog3D>();
    scene.world.Tick();

    scene.Press(Scene::ScreenOf({100, 0, 0}));
    // Kept as built: the grabbed world point lands in the local position, so the child jumps by
    // its parent's offset on the press frame.
    EXPECT_TRUE(Near(child->transform()->localPosition(), {100, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->position(), {200, 0, 0}));
    // The box now stands 90 units from the pointer and still follows it: the target is held from
    // the press, not picked again.
    scene.MoveTo(Scene::ScreenOf({110, 5, 0}));
    EXPECT_TRUE(Near(child->transform()->localPosition(), {110, 5, 0}));
    EXPECT_TRUE(Near(child->transform()->position(), {210, 5, 0}));
    EXPECT_TRUE(drag->isMouseDrag);
}

TEST(DragAndDrog3D, APressOnNothingClearsTheTargetAndAGoneTargetEndsTheDragWithOneLine) {
    Scene scene;
    Engine::GameObject* box = scene.Box("box", {0, 0, 0}, 0);
    auto* drag = Engine::GameObject::Create("host")->AddComponent<Corvane::DragAndDrog3D>();
    scene.world.Tick();
    scene.Press(Scene::ScreenOf({0, 0, 0}));
    EXPECT_EQ(drag->target.Get(), box);
    scene.Release(Scene::ScreenOf({0, 0, 0}));
    // The box spans half a unit either side of the origin, so this ray misses it.
    scene.Press(Scene::ScreenOf({50, 50, 0}));
    EXPECT_EQ(drag->target.Get(), nullptr);
    EXPECT_FALSE(drag->isMouseDrag);
    scene.Release(Scene::ScreenOf({50, 50, 0}));

    scene.Press(Scene::ScreenOf({0, 0, 0}));
    Engine::Object::Destroy(box);
    // Two frames run with the button held and the target destroyed, yet the message must come a
    // single time.
    scene.MoveTo(Scene::ScreenOf({10, 0, 0}));
    scene.MoveTo(Scene::ScreenOf({20, 0, 0}));
    EXPECT_EQ(scene.Lines("DragAndDrog3D: the dragged target is gone"), 1u);
    EXPECT_FALSE(drag->isMouseDrag);

    // Still usable: the next press picks and drags another box.
    Engine::GameObject* other = scene.Box("other", {0, 0, 0}, 0);
    // The button is still down from the press on the destroyed box; it goes up first so that the
    // next press is a new one.
    scene.Release(Scene::ScreenOf({0, 0, 0}));
    scene.Press(Scene::ScreenOf({0, 0, 0}));
    scene.MoveTo(Scene::ScreenOf({-30, 0, 0}));
    EXPECT_TRUE(Near(other->transform()->position(), {-30, 0, 0}));
    EXPECT_EQ(scene.log.entries().size(), 1u);
}

}  // namespace
