/*
 * Checks camera conversions between world, viewport and screen, the pool of temporary render
 * textures, and the records that stand for blits, clears and shaders. Drawing calls are judged by
 * what they record: sizes, taps, the frame and a copy of the material. Textures move between in
 * use and given back, and a refused request is seen in the captured log together with unchanged
 * state. A test world supplies the frame count and a pool that starts empty.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/Screen.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/GL.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/Shader.h"

using namespace Engine;

namespace {

// Compares each component with an absolute tolerance, since projecting and unprojecting leaves
// small rounding errors that exact equality would reject.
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
    // The z of a screen or viewport point is the distance in front of the camera in world units,
    // so it passes through unchanged here, with the camera at z = 0.
    ExpectNear(ortho->WorldToScreenPoint({10, -20, 5}), {w / 2 + 10, h / 2 - 20, 5});
    ExpectNear(ortho->ScreenToWorldPoint({w / 2 + 10, h / 2 - 20, 5}), {10, -20, 5});
    ExpectNear(ortho->WorldToViewportPoint({0, 0, 7}), {0.5f, 0.5f, 7});
    // Viewport coordinates run from 0 to 1 starting at the lower-left, so (1, 0) is the
    // lower-right corner: half the width to the right and half the height down from the centre.
    ExpectNear(ortho->ViewportToWorldPoint({1, 0, 3}), {w / 2, -h / 2, 3});
    ExpectNear(ortho->ViewportToScreenPoint({0.25f, 0.75f, 1}), {w / 4, h * 0.75f, 1});

    // A perspective camera 10 units back: a viewport point at depth 10 lands on the z = 0 plane,
    // and comes back to where it was.
    auto* persp = GameObject::Create("persp")->AddComponent<Camera>();
    persp->transform()->SetPosition({0, 0, -10});
    // Depth is measured from the camera, so -10 + 10 = 0 is the plane reached.
    const Vector3 onPlane = persp->ViewportToWorldPoint({0.75f, 0.25f, 10});
    EXPECT_NEAR(onPlane.z, 0, 1e-3f);
    ExpectNear(persp->WorldToViewportPoint(onPlane), {0.75f, 0.25f, 10});

    // A target texture sets the pixel size.
    persp->targetTexture = std::make_shared<RenderTexture>(256, 128, 24);
    EXPECT_EQ(persp->pixelWidth(), 256);
    EXPECT_EQ(persp->pixelHeight(), 128);
    // Half of 256 x 128, no longer half of the screen; the aspect follows the texture too, 256 /
    // 128 = 2.
    ExpectNear(persp->ViewportToScreenPoint({0.5f, 0.5f, 0}), {128, 64, 0});
    EXPECT_FLOAT_EQ(persp->aspect(), 2);
}

TEST(RenderTexture, TemporaryTexturesAreGivenBackOthersAreNot) {
    LogCapture log;
    auto temp = RenderTexture::GetTemporary(720, 1280, 16, RenderTextureFormat::ARGB32, 4);
    EXPECT_TRUE(temp->temporary());
    EXPECT_EQ(temp->antiAliasing(), 4);
    EXPECT_EQ(temp->depth(), 16);
    // Giving back only marks the texture; the caller's pointer stays valid, which is how the flag
    // can still be read.
    RenderTexture::ReleaseTemporary(temp);
    EXPECT_TRUE(temp->released());

    auto own = std::make_shared<RenderTexture>(64, 64, 0);
    // A texture made directly does not belong to the pool, so the call leaves it as it was and
    // only warns.
    RenderTexture::ReleaseTemporary(own);
    EXPECT_FALSE(own->released());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not temporary"));
    // A refused count leaves the texture at one sample instead of rounding to a nearby count.
    own->SetAntiAliasing(3);
    EXPECT_EQ(own->antiAliasing(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "3 anti-aliasing samples refused"));
    // Null is accepted, so callers may give back a texture they never obtained.
    RenderTexture::ReleaseTemporary(nullptr);
}

TEST(RenderTexture, GivenBackTemporariesAreHandedOutAgainForTheSameDescription) {
    LogCapture log;
    {
        TestWorld world;
        auto a = RenderTexture::GetTemporary(90, 160);
        auto b = RenderTexture::GetTemporary(90, 160);
        // Both are in use at once, so the same description must still yield two separate textures.
        EXPECT_NE(a, b);
        EXPECT_EQ(RenderTexture::temporariesInUse(), 2);
        RenderTexture::ReleaseTemporary(a);
        RenderTexture::ReleaseTemporary(b);
        EXPECT_EQ(RenderTexture::temporariesInUse(), 0);

        // The oldest given back comes first, in use again.
        auto again = RenderTexture::GetTemporary(90, 160);
        EXPECT_EQ(again, a);
        EXPECT_FALSE(again->released());
        // The pool works as a queue: a was given back before b, so b comes second.
        EXPECT_EQ(RenderTexture::GetTemporary(90, 160), b);
        EXPECT_EQ(RenderTexture::temporariesInUse(), 2);

        // Any difference in size, depth, format or samples makes a new one.
        RenderTexture::ReleaseTemporary(a);
        // Each entry differs from a in one respect: swapped sides, a depth of 16, another format,
        // or two samples. Texture a is waiting in the pool meanwhile, so a match that ignored one
        // of these would return it.
        const std::shared_ptr<RenderTexture> others[] = {
            RenderTexture::GetTemporary(160, 90),
            RenderTexture::GetTemporary(90, 160, 16),
            RenderTexture::GetTemporary(90, 160, 0, RenderTextureFormat::ARGB32),
            RenderTexture::GetTemporary(90, 160, 0, RenderTextureFormat::Default, 2),
        };
        for (const auto& other : others) EXPECT_NE(other, a);
        // A refused sample count asks for one sample, so the one-sample texture serves.
        EXPECT_EQ(RenderTexture::GetTemporary(90, 160, 0, RenderTextureFormat::Default, 3), a);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "3 anti-aliasing samples refused"));

        // A second give-back is refused: the texture is never handed to two users.
        RenderTexture::ReleaseTemporary(a);
        RenderTexture::ReleaseTemporary(a);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "released a temporary texture twice"));
        // The second give-back must not queue a again. With a single entry the first request gets
        // a and the next one, with b still in use, gets a new texture.
        auto first = RenderTexture::GetTemporary(90, 160);
        auto second = RenderTexture::GetTemporary(90, 160);
        EXPECT_EQ(first, a);
        EXPECT_NE(second, a);
    }
    // A new world starts with an empty pool.
    TestWorld world;
    // Several textures of the previous world were never given back, yet they do not count here.
    EXPECT_EQ(RenderTexture::temporariesInUse(), 0);
    auto fresh = RenderTexture::GetTemporary(90, 160);
    EXPECT_EQ(RenderTexture::temporariesInUse(), 1);
}

TEST(Graphics, BlitsRecordSizesTapsAndTheMaterialAsItWas) {
    TestWorld world;
    LogCapture log;
    auto screenshot = std::make_shared<Texture2D>("screenshot", TextureData{720, 1280});
    auto small = RenderTexture::GetTemporary(90, 160);
    auto material = Material::WithShader("BlurEffectMat", "Hidden/Blur");
    material->SetFloat("_Spread", 0.5f);

    // One tick makes the current frame 1, the number the record is expected to carry.
    world.Tick();
    Graphics::BlitMultiTap(screenshot, small, material, {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
    material->SetFloat("_Spread", 2);  // later changes do not reach the record
    // A null destination stands for the screen.
    Graphics::Blit(small, nullptr);
    ASSERT_EQ(Graphics::blits().size(), 2u);

    const Graphics::BlitRecord& tap = Graphics::blits()[0];
    // The record refers to its textures weakly and stores their sizes as plain numbers, so the
    // sizes do not depend on the textures staying alive.
    EXPECT_EQ(tap.source.lock(), screenshot);
    EXPECT_EQ(tap.destination.lock(), small);
    EXPECT_EQ(tap.sourceWidth, 720);
    EXPECT_EQ(tap.sourceHeight, 1280);
    EXPECT_EQ(tap.destinationWidth, 90);
    EXPECT_EQ(tap.destinationHeight, 160);
    ASSERT_TRUE(tap.material);
    // The record holds its own copy of the material, taken at the time of the call, which is why
    // the spread still reads 0.5 after the change to 2.
    EXPECT_NE(tap.material, material);
    EXPECT_EQ(tap.material->shaderName(), "Hidden/Blur");
    EXPECT_EQ(tap.material->GetFloat("_Spread"), 0.5f);
    EXPECT_EQ(tap.taps, (std::vector<Vector2>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
    EXPECT_EQ(tap.frame, 1);

    // A plain copy to the screen: no material, no taps, the screen's size.
    const Graphics::BlitRecord& copy = Graphics::blits()[1];
    EXPECT_FALSE(copy.material);
    EXPECT_TRUE(copy.taps.empty());
    // An expired destination is how the screen appears in a record, so the recorded size has to
    // come from the screen itself.
    EXPECT_TRUE(copy.destination.expired());
    EXPECT_EQ(copy.destinationWidth, Screen::width());
    EXPECT_EQ(copy.destinationHeight, Screen::height());

    // Refused: no source, no material for taps, a given-back temporary at either end.
    RenderTexture::ReleaseTemporary(small);
    Graphics::Blit(nullptr, RenderTexture::GetTemporary(8, 8));
    Graphics::BlitMultiTap(screenshot, RenderTexture::GetTemporary(8, 8), nullptr, {{0, 0}});
    Graphics::Blit(small, RenderTexture::GetTemporary(8, 8));
    Graphics::Blit(screenshot, small, material);
    // None of the four refused calls adds a record; each is only logged as an error.
    EXPECT_EQ(Graphics::blits().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no source texture"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "BlitMultiTap: no material"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already given back"));

    // Records do not keep textures alive, and go with ClearRecords.
    screenshot.reset();
    EXPECT_TRUE(Graphics::blits()[0].source.expired());
    Graphics::ClearRecords();
    EXPECT_TRUE(Graphics::blits().empty());
}

TEST(Shader, FoundByNameWithWhetherTheDeviceRunsIt) {
    TestWorld world;
    LogCapture log;
    // The flag given at registration is what the found shader reports as support; no real device
    // is asked.
    Shader::Register("Hidden/Blur", false);
    Shader::Register("UI/Default", true);
    auto blur = Shader::Find("Hidden/Blur");
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->name(), "Hidden/Blur");
    EXPECT_FALSE(blur->isSupported());
    EXPECT_TRUE(Shader::Find("UI/Default")->isSupported());
    // Registering a name again replaces the earlier entry, so the next lookup sees the new flag.
    Shader::Register("Hidden/Blur", true);  // replaced
    EXPECT_TRUE(Shader::Find("Hidden/Blur")->isSupported());
    // An unknown name gives null and a warning, so callers have to check the result.
    EXPECT_EQ(Shader::Find("Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no shader \"Missing\""));
}

TEST(GL, ImmediateClearsAreRecordedWithTheirFrame) {
    TestWorld world;
    // Starts from an empty list, so the count below covers this test's clears alone.
    GL::ClearRecords();
    world.Frames(2);
    GL::Clear(true, true, {0, 0, 0, 1});
    // The second argument chooses whether colour is cleared and the last is the depth value,
    // recorded as given.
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
