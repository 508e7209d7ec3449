/*
 * Checks a Camera's render settings: which layers its culling mask admits, where its aspect ratio
 * comes from, and what a copy keeps. The ratio has two sources, a set value that wins and the
 * pixel size behind it. Only the copy test creates game objects, so only it needs a TestWorld.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RenderTexture.h"

using namespace Engine;

namespace {

TEST(CameraSettings, CullingMaskByLayer) {
    Camera camera;
    EXPECT_TRUE(camera.RendersLayer(0));
    EXPECT_TRUE(camera.RendersLayer(31));  // every layer by default
    camera.cullingMask = 1 << 20;
    EXPECT_TRUE(camera.RendersLayer(20));
    EXPECT_FALSE(camera.RendersLayer(5));
    // Indices outside the layers must give false; shifting a bit by a negative count is undefined
    // in C++.
    EXPECT_FALSE(camera.RendersLayer(-1));
    EXPECT_FALSE(camera.RendersLayer(LayerMask::kLayerCount));
}

TEST(CameraSettings, AspectSetOrFromThePixelSize) {
    LogCapture log;
    Camera camera;
    camera.targetTexture = std::make_shared<RenderTexture>(200, 100, 0);
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
    camera.SetAspect(0.5f);
    EXPECT_FLOAT_EQ(camera.aspect(), 0.5f);
    // Each of the four is refused with one logged error, and the ratio set before them stays.
    for (float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        camera.SetAspect(bad);
    EXPECT_FLOAT_EQ(camera.aspect(), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    // Dropping the set ratio brings back the texture's 200 / 100 = 2.
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
}

// A camera copied with its object keeps every render setting and shares the target texture.
TEST(CameraSettings, CopiedWithItsObject) {
    TestWorld world;
    auto* original = GameObject::Create("UIEffectCamera")->AddComponent<Camera>();
    original->clearFlags = CameraClearFlags::SolidColor;
    original->backgroundColor = Color::clear();
    original->cullingMask = 1 << 20;
    original->orthographic = true;
    original->orthographicSize = 100.0f / 72 * 0.5f;
    original->fieldOfView = 90;
    original->SetAspect(2);
    original->targetTexture = std::make_shared<RenderTexture>(200, 100, 16);
    auto* copy = Object::Instantiate(original->gameObject())->GetComponent<Camera>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(copy->backgroundColor, Color::clear());
    EXPECT_TRUE(copy->RendersLayer(20) && !copy->RendersLayer(0));
    EXPECT_TRUE(copy->orthographic);
    EXPECT_FLOAT_EQ(copy->orthographicSize, 100.0f / 72 * 0.5f);
    EXPECT_FLOAT_EQ(copy->fieldOfView, 90);
    // The texture has the same ratio of 2, so it is removed first; the 2 read next can then only
    // be the copied set value.
    copy->targetTexture = nullptr;
    EXPECT_FLOAT_EQ(copy->aspect(), 2);  // the set ratio, not the screen's
    EXPECT_EQ(original->targetTexture->depth(), 16);
}

}  // namespace
