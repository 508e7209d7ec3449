#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/Screen.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/GL.h"
#include "engine/ui/RenderTexture.h"

using namespace Engine;

namespace {

void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST(Camera, ConversionsBetweenWorldViewportAndScreen) {
    TestWorld world;
    const float w = float(Screen::width()), h = float(Screen::height());
    // An orthographic camera of half the screen's height at the origin: screen = world + centre.
    auto* ortho = GameObject::Create("ortho")->AddComponent<Camera>();
    ortho->orthographic = true;
    ortho->orthographicSize = h / 2;
    ExpectNear(ortho->WorldToScreenPoint({10, -20, 5}), {w / 2 + 10, h / 2 - 20, 5});
    ExpectNear(ortho->ScreenToWorldPoint({w / 2 + 10, h / 2 - 20, 5}), {10, -20, 5});
    ExpectNear(ortho->WorldToViewportPoint({0, 0, 7}), {0.5f, 0.5f, 7});
    ExpectNear(ortho->ViewportToWorldPoint({1, 0, 3}), {w / 2, -h / 2, 3});
    ExpectNear(ortho->ViewportToScreenPoint({0.25f, 0.75f, 1}), {w / 4, h * 0.75f, 1});

    // A perspective camera 10 units back: a viewport point at depth 10 lands on the z = 0 plane,
    // and comes back to where it was.
    auto* persp = GameObject::Create("persp")->AddComponent<Camera>();
    persp->transform()->SetPosition({0, 0, -10});
    const Vector3 onPlane = persp->ViewportToWorldPoint({0.75f, 0.25f, 10});
    EXPECT_NEAR(onPlane.z, 0, 1e-3f);
    ExpectNear(persp->WorldToViewportPoint(onPlane), {0.75f, 0.25f, 10});

    // A target texture sets the pixel size.
    persp->targetTexture = std::make_shared<RenderTexture>(256, 128, 24);
    EXPECT_EQ(persp->pixelWidth(), 256);
    EXPECT_EQ(persp->pixelHeight(), 128);
    ExpectNear(persp->ViewportToScreenPoint({0.5f, 0.5f, 0}), {128, 64, 0});
    EXPECT_FLOAT_EQ(persp->aspect(), 2);
}

TEST(RenderTexture, TemporaryTexturesAreGivenBackOthersAreNot) {
    LogCapture log;
    auto temp = RenderTexture::GetTemporary(720, 1280, 16, RenderTextureFormat::ARGB32, 4);
    EXPECT_TRUE(temp->temporary());
    EXPECT_EQ(temp->antiAliasing(), 4);
    EXPECT_EQ(temp->depth(), 16);
    RenderTexture::ReleaseTemporary(temp);
    EXPECT_TRUE(temp->released());

    auto own = std::make_shared<RenderTexture>(64, 64, 0);
    RenderTexture::ReleaseTemporary(own);
    EXPECT_FALSE(own->released());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not temporary"));
    own->SetAntiAliasing(3);
    EXPECT_EQ(own->antiAliasing(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "3 anti-aliasing samples refused"));
    RenderTexture::ReleaseTemporary(nullptr);
}

TEST(GL, ImmediateClearsAreRecordedWithTheirFrame) {
    TestWorld world;
    GL::ClearRecords();
    world.Frames(2);
    GL::Clear(true, true, {0, 0, 0, 1});
    GL::Clear(true, false, Color::clear(), 0.5f);
    ASSERT_EQ(GL::clears().size(), 2u);
    EXPECT_EQ(GL::clears()[0].frame, 2);
    EXPECT_TRUE(GL::clears()[0].clearColor);
    EXPECT_EQ(GL::clears()[0].backgroundColor, (Color{0, 0, 0, 1}));
    EXPECT_FALSE(GL::clears()[1].clearColor);
    EXPECT_EQ(GL::clears()[1].depth, 0.5f);
    GL::ClearRecords();
    EXPECT_TRUE(GL::clears().empty());
}

}  // namespace
