/*
 * Checks that world points land in design units measured from the screen centre, and that a
 * camera's orthographic size follows narrow aspect ratios. Each case builds its own TestWorld
 * first and creates its camera inside it. The reported screen size is kept after a normal reading,
 * so the order of resolution changes and readings matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RenderTexture.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/CameraUtil.h"
#include "ui/framework/XUIManager.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

// An orthographic main camera of half-height 5 at the origin, looking along +z.
Engine::Camera* MainCamera() {
    GameObject* go = GameObject::Create("main");
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    return camera;
}

}  // namespace

TEST(CameraUtil, ScreenPointsInDesignUnits) {
    struct Case {
        int width, height;
        float scale;  // the larger of 720 / width and 1280 / height
    };
    // At 1080 by 2340 the width scale 0.667 beats 1280 / 2340 = 0.547, while at 720 by 1000 the
    // height scale 1.28 beats 1.0, so both axes get to decide.
    for (const Case c : {Case{1080, 1920, 720.0f / 1080}, Case{1080, 2340, 720.0f / 1080},
                         Case{720, 1000, 1280.0f / 1000}}) {
        Engine::TestWorld world;
        Engine::Screen::SetResolution(c.width, c.height);
        MainCamera();
        EXPECT_EQ(CameraUtil::ScreenWidth(), c.width);
        EXPECT_FLOAT_EQ(std::max(CameraUtil::WidthScale(), CameraUtil::HeightScale()), c.scale);
        // The centre maps to 0; one world unit is height / 10 pixels.
        const Engine::Vector2 centre = CameraUtil::WorldToScreenPoint({0, 0, 10});
        EXPECT_NEAR(centre.x, 0, 1e-3) << c.height;
        EXPECT_NEAR(centre.y, 0, 1e-3) << c.height;
        // x is scaled by the height too: on a 1920 pixel screen one unit is 192 pixels, times 2/3
        // gives 128, and -2 units give -256. The depth of 10 plays no part under an orthographic
        // camera.
        const Engine::Vector2 p = CameraUtil::WorldToScreenPoint({1, -2, 10});
        EXPECT_NEAR(p.x, c.height / 10.0f * c.scale, 1e-2) << c.height;
        EXPECT_NEAR(p.y, -2 * c.height / 10.0f * c.scale, 1e-2) << c.height;
    }
}

TEST(CameraUtil, WithoutAMainCameraThePointPassesThrough) {
    Engine::TestWorld world;
    EXPECT_EQ(CameraUtil::WorldToScreenPoint({3, 4, 5}), (Engine::Vector2{3, 4}));
    EXPECT_EQ(CameraUtil::WorldToUiPoint({3, 4, 5}), (Engine::Vector2{3, 4}));
    MainCamera();
    // No canvas to convert onto: (0, 0).
    EXPECT_EQ(CameraUtil::WorldToUiPoint({3, 4, 5}), (Engine::Vector2{0, 0}));
}

TEST(CameraUtil, TheScreenSizeIsKeptButNeverTheCaptureSize) {
    Engine::TestWorld world;
    SingletonState::ResetAll();
    Engine::Screen::SetResolution(1080 / 8, 1920 / 8);
    XUIManager::Instance()->waitScreenshot = true;  // a capture shrinks the screen for a frame
    EXPECT_EQ(CameraUtil::ScreenWidth(), 135);
    // The reading of 135 must not have been stored, or the full size would stay hidden here. The
    // first reading after the flag drops is the one that sticks.
    Engine::Screen::SetResolution(1080, 1920);
    XUIManager::Instance()->waitScreenshot = false;
    EXPECT_EQ(CameraUtil::ScreenWidth(), 1080);
    EXPECT_EQ(CameraUtil::ScreenHeight(), 1920);
    Engine::Screen::SetResolution(640, 480);  // kept for the run
    EXPECT_EQ(CameraUtil::ScreenWidth(), 1080);
    EXPECT_FLOAT_EQ(CameraUtil::HeightScale(), 1280.0f / 1920);
    SingletonState::ResetAll();
}

TEST(CameraOrthographicSize, NarrowScreensShrinkTheSize) {
    struct Case {
        float aspect, size;
    };
    for (const Case c : {Case{0.45f, 8}, Case{0.5625f, 10}, Case{0.75f, 10}}) {
        Engine::TestWorld world;
        GameObject* go = GameObject::Create("cam");
        auto* camera = go->AddComponent<Engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10;
        camera->SetAspect(c.aspect);
        // Size and aspect have to be set before this, because their effect is checked with no
        // frame run in between. For aspect 0.45 the expected size is 10 * 0.45 / 0.5625 = 8.
        auto* fit = go->AddComponent<CameraOrthographicSize>();
        EXPECT_FLOAT_EQ(fit->m_OrthographicSize, 10);
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4) << c.aspect;
        EXPECT_FALSE(camera->allowMSAA);
        EXPECT_FALSE(camera->allowHDR);
    }
}

TEST(CameraOrthographicSize, DestroyingGivesTheTargetBack) {
    Engine::TestWorld world;
    GameObject* go = GameObject::Create("cam");
    auto* camera = go->AddComponent<Engine::Camera>();
    camera->targetTexture = Engine::RenderTexture::GetTemporary(64, 64);
    go->AddComponent<CameraOrthographicSize>();
    // Holding a share keeps the texture object alive after its camera is gone, so released() can
    // still be asked.
    const std::shared_ptr<Engine::RenderTexture> target = camera->targetTexture;
    Engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(target->released());
    EXPECT_EQ(Engine::RenderTexture::temporariesInUse(), 0);
}
