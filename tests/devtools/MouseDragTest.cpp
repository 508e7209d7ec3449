#include <gtest/gtest.h>

#include "DragFixture.h"
#include "devtools/MouseDrag.h"

using DevtoolsScene::kGroundLayer;
using DevtoolsScene::Near;
using DevtoolsScene::Scene;
using Engine::Vector3;

namespace {

// Ground on the default mask's layer: a wall across the view at z = 50, 200 units wide, so hits
// land at z = 49.5 and a point past x = 100 meets nothing.
Engine::GameObject* Ground(Scene& scene) { return scene.Box("ground", {0, 0, 50}, kGroundLayer, {200, 200, 1}); }

size_t RoutinesOf(Scene& scene, Engine::Component* c) { return scene.world->routines().CountOf(Engine::IdOf(c)); }

TEST(MouseDrag, FollowsTheGroundUnderTheMouseAtItsOwnHeightWhileTheButtonIsHeld) {
    Scene scene;
    Ground(scene);
    Engine::GameObject* box = scene.Box("box", {0, 3, 0}, 0);
    auto* drag = box->AddComponent<Corvane::MouseDrag>();
    scene.world.Tick();  // its first frame: the button is up, the routine ends at once
    EXPECT_EQ(RoutinesOf(scene, drag), 0u);

    scene.Press(Scene::ScreenOf({0, 3, 0}));  // over its own collider
    EXPECT_TRUE(Near(box->transform()->position(), {0, 3, 49.5f}));
    EXPECT_EQ(RoutinesOf(scene, drag), 1u);

    scene.MoveTo(Scene::ScreenOf({40, -20, 0}));
    scene.world.Tick();  // the physics step of this frame ran before the move was applied
    EXPECT_TRUE(Near(drag->planePoint.point, {40, -20, 49.5f}));
    EXPECT_TRUE(Near(box->transform()->position(), {40, 3, 49.5f}));  // the hit's height is not taken

    scene.MoveTo(Scene::ScreenOf({150, 0, 0}));  // off the ground: the last hit stays
    scene.world.Tick();
    EXPECT_TRUE(Near(box->transform()->position(), {40, 3, 49.5f}));

    scene.Release(Scene::ScreenOf({150, 0, 0}));
    scene.world.Tick();
    EXPECT_EQ(RoutinesOf(scene, drag), 0u);
    scene.MoveTo(Scene::ScreenOf({-60, 0, 0}));
    scene.world.Tick();
    EXPECT_TRUE(Near(box->transform()->position(), {40, 3, 49.5f}));
    EXPECT_EQ(scene.log.entries().size(), 0u);
}

TEST(MouseDrag, AFirstCastThatMissesMovesItOverTheOrigin) {
    Scene scene;
    Ground(scene);
    Engine::GameObject* box = scene.Box("box", {5, 3, 7}, 0);
    box->AddComponent<Corvane::MouseDrag>();
    // Held from the first frame, away from the ground: kept as built, the hit point before any
    // hit is the origin's.
    Engine::Input::InjectPointerDown(Scene::ScreenOf({150, 0, 0}));
    scene.world.Tick();
    EXPECT_TRUE(Near(box->transform()->position(), {0, 3, 0}));

    scene.MoveTo(Scene::ScreenOf({-10, 0, 0}));
    scene.world.Tick();
    EXPECT_TRUE(Near(box->transform()->position(), {-10, 3, 49.5f}));
}

TEST(MouseDrag, APressOverAnotherObjectDoesNotStartIt) {
    Scene scene;
    Ground(scene);
    Engine::GameObject* box = scene.Box("box", {0, 0, 0}, 0);
    scene.Box("other", {20, 0, 0}, 0);
    auto* drag = box->AddComponent<Corvane::MouseDrag>();
    scene.world.Tick();
    scene.Press(Scene::ScreenOf({20, 0, 0}));
    scene.world.Frames(2);
    EXPECT_EQ(RoutinesOf(scene, drag), 0u);
    EXPECT_TRUE(Near(box->transform()->position(), Vector3::zero()));
}

}  // namespace
