/*
 * Compares how DragObject and DragAndDrog3D choose and move a box, and checks what the drag
 * components do when the scene lacks something they need. The picking tests press on a box, move
 * and release, then read both the box's position and the component's public state. DragObject is
 * bound by a layer mask and a reach, while DragAndDrog3D takes the nearest collider. The last two
 * tests remove the main camera or the Cube layer and expect one log line, however many frames
 * follow.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DragFixture.h"
#include "devtools/DragAndDrog3D.h"
#include "devtools/DragObject.h"
#include "devtools/MouseDrag.h"

using DevtoolsScene::kCubeLayer;
using DevtoolsScene::Near;
using DevtoolsScene::Scene;
using Engine::Vector3;

namespace {

// A pick follows the mouse by the pointer's move; a box not picked stays.
TEST(DragPicking, DragObjectTakesNearCubesOnlyWhileDragAndDrog3DTakesAnyCollider) {
    struct Case {
        const char* what;
        int layer;
        float z;  // the box's front face is z + 9.2 units down the ray
        bool dragObjectTakes;
    };
    // The third and fourth cases bracket DragObject's reach: at z 90 the front face is 99.2 units
    // away and is taken, at z 91 it is 100.2 units away and is not. DragAndDrog3D takes all five,
    // even the face 500.2 units away.
    const Case cases[] = {
        {"a cube in front", kCubeLayer, 0, true},
        {"a box of another layer", 0, 0, false},
        {"a cube 99.2 units away", kCubeLayer, 90, true},
        {"a cube 100.2 units away", kCubeLayer, 91, false},
        {"a cube 500 units away", kCubeLayer, 491, false},
    };
    for (const Case& c : cases) {
        for (const bool useDragObject : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (useDragObject ? ", DragObject" : ", DragAndDrog3D"));
            Scene scene;
            Engine::GameObject* box = scene.Box("box", {0, 0, c.z}, c.layer);
            Engine::GameObject* host = Engine::GameObject::Create("host");
            // One of the two pointers is null in each run, so the components never compete for the
            // same box; the checks below branch on that.
            auto* dragObject = useDragObject ? host->AddComponent<Corvane::DragObject>() : nullptr;
            auto* dragAndDrop = useDragObject ? nullptr : host->AddComponent<Corvane::DragAndDrog3D>();
            scene.world.Tick();

            scene.Press(Scene::ScreenOf({0, 0, c.z}));
            scene.MoveTo(Scene::ScreenOf({20, 10, c.z}));
            const bool takes = useDragObject ? c.dragObjectTakes : true;
            const Vector3 want = takes ? Vector3{20, 10, c.z} : Vector3{0, 0, c.z};
            EXPECT_TRUE(Near(box->transform()->position(), want));
            if (dragObject) {
                EXPECT_EQ(dragObject->isClickCube, takes);
                EXPECT_EQ(dragObject->target.Get(), takes ? box->transform() : nullptr);
                if (takes) {
                    // Read after the move, this still holds the point from the press: the screen's
                    // centre, with the depth from the camera at z -10. A cube at z 90 gives a
                    // depth of 100.
                    EXPECT_TRUE(Near(dragObject->targetScreenPoint, {360, 640, c.z + 10}));
                }
            } else {
                EXPECT_TRUE(dragAndDrop->isMouseDrag);
                EXPECT_EQ(dragAndDrop->target.Get(), box);
                EXPECT_TRUE(Near(dragAndDrop->screenPosition, {360, 640, c.z + 10}));
            }

            // Going up ends the drag: later moves leave the box where it was let go.
            scene.Release(Scene::ScreenOf({30, 10, c.z}));
            scene.MoveTo(Scene::ScreenOf({-50, -50, c.z}));
            // The components differ on the release frame. DragObject still applies the pointer's
            // last position, so its box ends at x 30; DragAndDrog3D does not, so its box stays at
            // x 20 from the move before.
            const Vector3 letGo = takes ? Vector3{30, 10, c.z} : Vector3{0, 0, c.z};
            EXPECT_TRUE(Near(box->transform()->position(), useDragObject ? letGo : want));
            EXPECT_FALSE(dragObject ? dragObject->isClickCube : dragAndDrop->isMouseDrag);
            EXPECT_EQ(scene.log.entries().size(), 0u);
        }
    }
}

TEST(DragPicking, DragObjectCastsPastABoxOfAnotherLayerThatDragAndDrog3DPicks) {
    Scene scene;
    Engine::GameObject* front = scene.Box("front", {0, 0, 0}, 0);
    Engine::GameObject* cube = scene.Box("cube", {0, 0, 20}, kCubeLayer);
    auto* dragObject = Engine::GameObject::Create("a")->AddComponent<Corvane::DragObject>();
    auto* dragAndDrop = Engine::GameObject::Create("b")->AddComponent<Corvane::DragAndDrog3D>();
    scene.world.Tick();
    // The mask is read after a frame has run; it holds the single bit of the Cube layer, which is
    // why the ray ignores the box in front.
    EXPECT_EQ(dragObject->canDrag, 1 << kCubeLayer);
    scene.Press(Scene::ScreenOf({0, 0, 0}));
    EXPECT_EQ(dragObject->target.Get(), cube->transform());
    EXPECT_EQ(dragAndDrop->target.Get(), front);
    // The grab keeps the point under the mouse: an off-centre press drags without a jump.
    scene.Release(Scene::ScreenOf({0, 0, 0}));
    // The press lands a quarter unit off centre, still inside the box. Moving 5 units to 5.25 must
    // put the box at 5, not at 5.25. Both boxes move, since each component holds its own target.
    scene.Press(Scene::ScreenOf({0.25f, 0.25f, 0}));
    scene.MoveTo(Scene::ScreenOf({5.25f, 0.25f, 0}));
    EXPECT_TRUE(Near(cube->transform()->position(), {5, 0, 20}));
    EXPECT_TRUE(Near(front->transform()->position(), {5, 0, 0}));
}

TEST(DragPicking, WithoutAMainCameraAPressLogsOnceAndTheComponentDragsOnceOneIsThere) {
    using Add = std::function<void(Engine::GameObject* box, Engine::GameObject* host)>;
    struct Case {
        const char* who;
        Add add;
    };
    // The first two components sit on the host and pick a box by ray; MouseDrag sits on the box
    // that it moves. The lambdas therefore take both objects and use one.
    const Case cases[] = {
        {"DragObject", [](Engine::GameObject*, Engine::GameObject* h) { h->AddComponent<Corvane::DragObject>(); }},
        {"DragAndDrog3D", [](Engine::GameObject*, Engine::GameObject* h) { h->AddComponent<Corvane::DragAndDrog3D>(); }},
        {"MouseDrag", [](Engine::GameObject* box, Engine::GameObject*) { box->AddComponent<Corvane::MouseDrag>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        Scene scene(false);
        Engine::GameObject* box = scene.Box("box", {0, 0, 0}, kCubeLayer);
        // Lies behind the box on the layer of MouseDrag's default mask, wide enough to stay under
        // the pointer along the whole path.
        scene.Box("ground", {0, 0, 50}, DevtoolsScene::kGroundLayer, {1000, 1000, 1});
        c.add(box, Engine::GameObject::Create("host"));
        scene.world.Tick();
        scene.Press(Scene::ScreenOf({0, 0, 0}));
        scene.MoveTo(Scene::ScreenOf({20, 0, 0}));
        // Further frames with the button held must not repeat the message.
        scene.world.Frames(2);
        EXPECT_EQ(scene.Lines(std::string(c.who) + ": no main camera"), 1u);
        EXPECT_EQ(scene.log.entries().size(), 1u);
        EXPECT_TRUE(Near(box->transform()->position(), Vector3::zero()));

        Scene::AddCamera();
        // Ends the press that began without a camera, so that the next one starts a fresh drag
        // with the new camera.
        scene.Release(Scene::ScreenOf({20, 0, 0}));
        scene.Press(Scene::ScreenOf({0, 0, 0}));
        scene.MoveTo(Scene::ScreenOf({20, 0, 0}));
        scene.world.Tick();  // MouseDrag moves in the next physics step
        EXPECT_NEAR(box->transform()->position().x, 20, 1e-3f);
        EXPECT_EQ(scene.log.entries().size(), 1u);
    }
}

TEST(DragPicking, DragObjectInAWorldWithoutACubeLayerSaysSoOnceAndDragsNothing) {
    // A plain world is used because Scene would bring its own settings, which name layer 9 Cube.
    // The static helpers of Scene work without a Scene object.
    Engine::TestWorld world;  // no layer names beyond the fixed ones
    Engine::LogCapture log;
    Scene::AddCamera();
    Engine::GameObject* box = Scene::Box("box", {0, 0, 0}, 0);
    auto* drag = Engine::GameObject::Create("host")->AddComponent<Corvane::DragObject>();
    world.Frames(2);
    // With no such layer the mask has no bits set, so the press below can match no collider.
    EXPECT_EQ(drag->canDrag, 0);
    Engine::Input::InjectPointerDown(Scene::ScreenOf({0, 0, 0}));
    world.Tick();
    Engine::Input::InjectPointerMove(Scene::ScreenOf({20, 0, 0}));
    world.Tick();
    EXPECT_FALSE(drag->isClickCube);
    EXPECT_TRUE(Near(box->transform()->position(), Vector3::zero()));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "DragObject: no layer named Cube; nothing can be dragged");
}

}  // namespace
