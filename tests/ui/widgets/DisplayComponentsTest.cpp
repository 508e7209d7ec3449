/*
 * Exercises display widgets in a simulated engine world: a blurred screenshot, polygon and
 * invisible hit areas, an image loaded from the packaged folder, a sprite mask and an area switch.
 * A typical test builds an inactive object, wires its components, activates it and then steps
 * frames, because the widgets do their work on enable or on a later tick. Results are read from
 * the components and from engine-wide records: capture counts, blits, temporary textures and the
 * log. Those records and several settings are static, so tests compare against a starting count,
 * clear the records, or put the old value back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/TestWorld.h"
#include "engine/core/World.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PolygonCollider2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/ScreenCapture.h"
#include "engine/ui/SpriteMask.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/DisplayComponents.h"
#include "ui/widgets/NoDrawingRayCast.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::RectTransform;
using Engine::RenderTexture;
using Engine::Vector2;

namespace {

// The object is created with a RectTransform as its transform, which is what makes the static_cast
// here and in the sprite mask test valid. A null parent gives a root object.
GameObject* Node(const std::string& name, GameObject* parent, Vector2 size = {100, 100}) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent->transform() : nullptr);
    static_cast<RectTransform*>(go->transform())->SetSizeDelta(size);
    return go;
}

// --- the blurred screenshot ----------------------------------------------------------------------

class BlurTextureMakerTest : public testing::Test {
protected:
    BlurTextureMakerTest() {
        SingletonState::ResetAll();
        // The resolution fixes the sizes expected below: an eighth of 1280 x 720 is 160 x 90.
        Engine::Screen::SetResolution(1280, 720);
        // Members are initialised before this body runs, so `supported` already holds true and the
        // world already exists.
        Engine::Resources::Register(BlurTextureMaker::kMaterialPath,
                                    Engine::Material::WithShader("BlurEffectMat", "UI/Blur", supported));
        // At 60 frames a second, 61 frames leave one frame of margin over the full second.
        world.Frames(61);  // past the first second of real time
    }
    ~BlurTextureMakerTest() override {
        // The registration is made through a static call and is not tied to the fixture, so it is
        // replaced with null to keep this material from reaching later tests.
        Engine::Resources::Register(BlurTextureMaker::kMaterialPath, nullptr);
        SingletonState::ResetAll();
    }

    // A maker on an inactive object, showing into a raw image of its own object.
    BlurTextureMaker* Maker() {
        GameObject* go = Node("blur", nullptr);
        // Inactive before the maker is added, so its enable step cannot run until a test activates
        // the object, by which time `rawImage` is set.
        go->SetActive(false);
        go->AddComponent<Engine::CanvasGroup>();
        auto* maker = go->AddComponent<BlurTextureMaker>();
        maker->rawImage = TreeRef(static_cast<Engine::Component*>(go->AddComponent<Engine::RawImage>()));
        return maker;
    }
    static Engine::RawImage* Image(BlurTextureMaker* m) { return m->GetComponent<Engine::RawImage>(); }
    static float Alpha(BlurTextureMaker* m) { return m->GetComponent<Engine::CanvasGroup>()->alpha; }

    bool supported = true;
    Engine::LogCapture log;
    // Declared last, so the world is built after the log capture and torn down before it, and
    // messages logged during teardown still have a capture in place.
    Engine::TestWorld world;
};

TEST_F(BlurTextureMakerTest, ACaptureIsDownSampledBlurredInSpreadingPassesAndShown) {
    BlurTextureMaker* maker = Maker();
    // The count is static and carries over from earlier tests, so the test checks the rise and not
    // the absolute value.
    const int captures = Engine::ScreenCapture::captureCount();
    // Cleared before the enable, so index 0 below is the maker's own down-sample.
    Engine::Graphics::ClearRecords();
    maker->gameObject()->SetActive(true);
    std::shared_ptr<Engine::Texture2D> screenshot;  // a later request of the same capture
    // The maker's request is already pending here. This second request joins it, which is why the
    // capture count rises by one and not by two.
    XUIManager::Instance()->CaptureScreenshot([&](const std::shared_ptr<Engine::Texture2D>& t) { screenshot = t; });
    EXPECT_TRUE(maker->isScreenshot);
    EXPECT_EQ(Alpha(maker), 0);  // hidden while pending
    // One tick is enough for the capture to answer, the blur to run and the image to be filled.
    world.Tick();
    EXPECT_EQ(Engine::ScreenCapture::captureCount(), captures + 1);
    EXPECT_FALSE(maker->isScreenshot);
    EXPECT_EQ(Alpha(maker), 1);
    ASSERT_NE(maker->mRT, nullptr);
    EXPECT_EQ(Image(maker)->texture(), maker->mRT);
    // The screen is at an eighth while the capture answers: a 160 x 90 screenshot.
    EXPECT_EQ(maker->mRT->width(), 20);
    // The result is an eighth of the screenshot: 160 / 8 = 20, and 90 / 8 = 11.25, cut to 11.
    EXPECT_EQ(maker->mRT->height(), 11);

    const auto& blits = Engine::Graphics::blits();
    ASSERT_EQ(blits.size(), 5u);  // down-sample, three blur passes, the copy out
    EXPECT_EQ(blits[0].sourceWidth, 160);
    EXPECT_EQ(blits[0].destinationWidth, 20);
    EXPECT_EQ(blits[0].destinationHeight, 11);
    // The first entry belongs to the down-sample. The other three are the blur passes, starting at
    // 0.5 and growing by 0.1 a pass.
    const float spreads[] = {1, 0.5f, 0.6f, 0.7f};
    // Stops at four because the fifth blit is the plain copy, which has no material to check.
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(blits[i].taps.size(), 4u);
        const float o = spreads[i];
        // The four taps are the corners of a square around the pixel. For the pass with 0.6 they
        // are (-0.6, -0.6), (-0.6, 0.6), (0.6, 0.6) and (0.6, -0.6).
        const Vector2 expected[] = {{-o, -o}, {-o, o}, {o, o}, {o, -o}};
        for (size_t t = 0; t < 4; ++t) {
            EXPECT_NEAR(blits[i].taps[t].x, expected[t].x, 1e-5f) << i;
            EXPECT_NEAR(blits[i].taps[t].y, expected[t].y, 1e-5f) << i;
        }
        ASSERT_NE(blits[i].material, nullptr);
        EXPECT_EQ(blits[i].material->shaderName(), "UI/Blur");
    }
    EXPECT_EQ(blits[4].material, nullptr);
    // The blit records hold weak references, so a texture can be compared here only while
    // something else, in this case the maker, keeps it alive.
    EXPECT_EQ(blits[4].destination.lock(), maker->mRT);
    EXPECT_EQ(RenderTexture::temporariesInUse(), 1);  // only the held result
    // The screenshot stays alive for the other requests of its capture.
    ASSERT_NE(screenshot, nullptr);
    EXPECT_EQ(blits[0].source.lock(), screenshot);
    EXPECT_TRUE(screenshot->alive());
}

TEST_F(BlurTextureMakerTest, CapturesAtMostOnceASecondAndKeepsItsTextureOnAQuickDisable) {
    BlurTextureMaker* maker = Maker();
    GameObject* go = maker->gameObject();
    const int captures = Engine::ScreenCapture::captureCount();
    go->SetActive(true);
    world.Tick();
    // A second owner of the texture, so `released()` can still be asked after the maker has let go
    // of it.
    const auto first = maker->mRT;
    go->SetActive(false);  // within a second: kept
    go->SetActive(true);   // within a second: no new capture
    world.Tick();
    EXPECT_EQ(Engine::ScreenCapture::captureCount(), captures + 1);
    EXPECT_EQ(maker->mRT, first);
    EXPECT_FALSE(first->released());

    // A quick disable, then an enable past the second: the held texture is given back first.
    go->SetActive(false);
    // These 60 frames come on top of the two ticks since the capture, so the next enable is past
    // the one second limit.
    world.Frames(60);
    go->SetActive(true);
    world.Tick();
    EXPECT_EQ(Engine::ScreenCapture::captureCount(), captures + 2);
    EXPECT_NE(maker->mRT, first);
    EXPECT_TRUE(first->released());
    // One temporary in use shows that the old texture went back when the new one was taken; a leak
    // would leave two.
    EXPECT_EQ(RenderTexture::temporariesInUse(), 1);

    // A disable past the second gives it back and forgets the capture time.
    world.Frames(61);
    go->SetActive(false);
    EXPECT_EQ(maker->mRT, nullptr);
    // Zero stands for no capture yet, so the enable below captures at once, although hardly any
    // time has passed.
    EXPECT_EQ(maker->time, 0);
    EXPECT_EQ(RenderTexture::temporariesInUse(), 0);

    // Destroyed within a second of a capture, the held texture goes back all the same.
    go->SetActive(true);
    world.Tick();
    // A quick disable keeps the texture, which leaves its release to the destruction below.
    go->SetActive(false);
    ASSERT_NE(maker->mRT, nullptr);
    // Destroys at once and not at the end of a frame, so the count can be checked on the next
    // line.
    Engine::Object::DestroyImmediate(go);
    EXPECT_EQ(RenderTexture::temporariesInUse(), 0);
}

TEST_F(BlurTextureMakerTest, ADisableWhilePendingStillFillsTheImage) {
    BlurTextureMaker* maker = Maker();
    maker->gameObject()->SetActive(true);
    world.Frames(61, 0);  // no time passes: a disable would drop it if it were not pending
    // Disables the component alone; the object and its raw image stay active.
    maker->SetEnabled(false);
    EXPECT_EQ(Image(maker)->texture(), maker->mRT);
    ASSERT_NE(maker->mRT, nullptr);

    BlurTextureMaker* other = Maker();
    other->gameObject()->SetActive(true);
    // No frame has run since the enable, so the request is still open. The later answer must clear
    // the flag and fill the image even though the maker is disabled by then.
    other->SetEnabled(false);  // pending: the state stays
    EXPECT_TRUE(other->isScreenshot);
    world.Tick();
    EXPECT_FALSE(other->isScreenshot);
    EXPECT_NE(Image(other)->texture(), nullptr);
}

TEST_F(BlurTextureMakerTest, TwoMakersOfOneCaptureEachBlurTheSharedScreenshot) {
    BlurTextureMaker* a = Maker();
    BlurTextureMaker* b = Maker();
    const int captures = Engine::ScreenCapture::captureCount();
    a->gameObject()->SetActive(true);
    b->gameObject()->SetActive(true);
    // Clearing after the enables loses nothing, as the blits are made in the tick that follows.
    Engine::Graphics::ClearRecords();
    world.Tick();
    EXPECT_EQ(Engine::ScreenCapture::captureCount(), captures + 1);
    ASSERT_NE(a->mRT, nullptr);
    ASSERT_NE(b->mRT, nullptr);
    EXPECT_NE(a->mRT, b->mRT);
    const auto& blits = Engine::Graphics::blits();
    // Five blits for each maker, so index 5 is the second maker's down-sample. It reads the same
    // screenshot as index 0, which means the first maker must not destroy the source when it is
    // done.
    ASSERT_EQ(blits.size(), 10u);  // the second was not refused for a gone source
    EXPECT_EQ(blits[5].source.lock(), blits[0].source.lock());
}

TEST(BlurTextureMakerShader, AnUnsupportedShaderShowsThePlainScreenshot) {
    // Written without the fixture, whose constructor registers a material with a supported shader;
    // the same set-up is repeated by hand.
    SingletonState::ResetAll();
    Engine::TestWorld world;
    Engine::Screen::SetResolution(1280, 720);
    Engine::Resources::Register(BlurTextureMaker::kMaterialPath,
                                Engine::Material::WithShader("BlurEffectMat", "UI/Blur", false));
    world.Frames(61);
    GameObject* go = Node("blur", nullptr);
    go->SetActive(false);
    // No CanvasGroup is added here, so the maker also has to work on an object that lacks one.
    auto* maker = go->AddComponent<BlurTextureMaker>();
    auto* image = go->AddComponent<Engine::RawImage>();
    maker->rawImage = TreeRef(static_cast<Engine::Component*>(image));
    Engine::Graphics::ClearRecords();
    go->SetActive(true);
    world.Tick();
    ASSERT_NE(image->texture(), nullptr);
    EXPECT_EQ(image->texture()->width(), 160);  // the screenshot itself
    // With no blur there is no temporary texture to hold or give back; the image shows the
    // screenshot directly.
    EXPECT_EQ(maker->mRT, nullptr);
    EXPECT_TRUE(Engine::Graphics::blits().empty());
    Engine::Resources::Register(BlurTextureMaker::kMaterialPath, nullptr);
    SingletonState::ResetAll();
}

// --- hit areas -----------------------------------------------------------------------------------

TEST(PolygonImageTest, HitsOnlyInsideThePolygonThroughTheEventCameraWhenThereIsOne) {
    Engine::TestWorld world;
    GameObject* go = Node("poly", nullptr, {40, 20});
    auto* collider = go->AddComponent<Engine::PolygonCollider2D>();
    auto* image = go->AddComponent<PolygonImage>();
    // Fits the polygon to the rect: 40 x 20 around a centred pivot gives corners at 20 and 10
    // either side, listed clockwise from the top right.
    image->Reset();
    ASSERT_EQ(collider->points.size(), 4u);
    const Vector2 corners[] = {{20, 10}, {20, -10}, {-20, -10}, {-20, 10}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(collider->points[i].x, corners[i].x);
        EXPECT_EQ(collider->points[i].y, corners[i].y);
    }
    // A triangle, so the hit is the polygon and not the rect.
    collider->points = {{0, 0}, {10, 0}, {0, 10}};
    // The slanted edge is x + y = 10. (2, 2) sums to 4 and is inside; (8, 8) sums to 16 and is
    // outside, though still within the 40 x 20 rect.
    EXPECT_TRUE(image->IsRaycastLocationValid({2, 2}, nullptr));
    EXPECT_FALSE(image->IsRaycastLocationValid({8, 8}, nullptr));
    EXPECT_TRUE(image->Raycast({2, 2}, nullptr));  // the engine's hit test consults it as a filter
    EXPECT_FALSE(image->Raycast({8, 8}, nullptr));

    GameObject* cameraObject = GameObject::Create("camera");
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    // Where screen point (0, 0) lands in the world. Using it as the collider's offset puts the
    // triangle's right-angled corner there.
    const Engine::Vector3 world0 = camera->ScreenToWorldPoint({0, 0, 0});
    collider->offset = {world0.x, world0.y};  // the triangle now sits under screen point (1, 1)
    EXPECT_TRUE(image->IsRaycastLocationValid({1, 1}, camera));
    // Without a camera the screen point is taken as a world point, so (2, 2), a hit earlier, now
    // misses the moved triangle.
    EXPECT_FALSE(image->IsRaycastLocationValid({2, 2}, nullptr));

    // The image has to cope with its collider going away after set-up and must not use a stale
    // pointer.
    Engine::Object::DestroyImmediate(collider);  // no collider: no hit
    EXPECT_FALSE(image->IsRaycastLocationValid({1, 1}, camera));
}

TEST(NoDrawingRayCastTest, TakesHitsAndDrawsNothing) {
    Engine::TestWorld world;
    auto* graphic = Node("catcher", nullptr)->AddComponent<NoDrawingRayCast>();
    // Builds the mesh directly, so the empty vertex list is the result of a real rebuild and not
    // of one still to come.
    graphic->Rebuild();
    EXPECT_TRUE(graphic->mesh().vertices.empty());
    EXPECT_TRUE(graphic->raycastTarget());
}

// --- the packaged image --------------------------------------------------------------------------

class ReadLocalImageTest : public testing::Test {
protected:
    // Reads a whole seed file. Binary mode keeps the bytes unchanged on every platform, and a seed
    // that cannot be opened gives an empty vector.
    static std::vector<uint8_t> Bytes(const char* seed) {
        std::ifstream in(std::string(CORVANE_TESTS_DIR) + "/fuzz/imageheader/" + seed, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Package(const std::string& name, const char* seed) {
        // An output stream does not create missing folders, so the folder has to exist first.
        std::filesystem::create_directories(Engine::Application::streamingAssetsPath());
        const std::vector<uint8_t> bytes = Bytes(seed);
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before a reader looks for them.
        std::ofstream(Engine::Application::streamingAssetsPath() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static ReadLocalImage* Reader(const std::string& name) {
        GameObject* go = Node("bg", nullptr);
        // Kept inactive until `imageName` is set, because the load runs on activation. The callers
        // check the texture without a tick, so the load has finished when this returns.
        go->SetActive(false);
        go->AddComponent<Engine::RawImage>();
        auto* reader = go->AddComponent<ReadLocalImage>();
        reader->imageName = name;
        go->SetActive(true);
        return reader;
    }
    static const std::shared_ptr<Engine::Texture2D>& Shown(ReadLocalImage* r) {
        return r->GetComponent<Engine::RawImage>()->texture();
    }
    Engine::LogCapture log;
};

TEST_F(ReadLocalImageTest, TheFirstImageLoadedIsSharedByEveryLaterInstance) {
    Engine::TestWorld world;
    Package("Login_screen_bg.jpg", "jpeg_640x480");
    // A different picture of a different size, so the equality at the end can hold only if the
    // second reader took the shared texture and left its own file alone.
    Package("other.png", "png_64x32");
    ReadLocalImage* first = Reader("Login_screen_bg.jpg");
    ASSERT_NE(Shown(first), nullptr);
    EXPECT_EQ(Shown(first)->width(), 640);  // the image's own size, not width x height
    EXPECT_EQ(Shown(first)->height(), 480);
    // The test world's clock: 2026-01-01 00:00:00 local.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetTexrture2DFromPath start: 2026-01-01 12:00:00:0000"));
    // Midnight reads as 12:00:00 because the hour is written on a 12-hour clock.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetTexrture2DFromPath end: 2026-01-01 12:00:00:0000"));
    ReadLocalImage* second = Reader("other.png");
    EXPECT_EQ(Shown(second), Shown(first));
}

TEST_F(ReadLocalImageTest, AFailedLoadLogsShowsNothingAndKeepsNothing) {
    Engine::TestWorld world;
    Package("text.png", "text");
    Package("good.png", "png_64x32");
    // An absent file, a file that is no image, a path that climbs out of the packaged folder and
    // an absolute path.
    for (const char* bad : {"missing.png", "text.png", "../good.png", "/etc/hostname"}) {
        // Cleared each round, so the "Load:" found below comes from this name and not from the one
        // before.
        log.Clear();
        ReadLocalImage* r = Reader(bad);
        EXPECT_EQ(Shown(r), nullptr) << bad;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Load:")) << bad;
        EXPECT_EQ(ReadLocalImage::SharedTexture(), nullptr) << bad;
    }
    // Works because the failures left the shared texture null; a remembered failure would block
    // this load.
    ReadLocalImage* good = Reader("good.png");
    ASSERT_NE(Shown(good), nullptr);
    EXPECT_EQ(Shown(good)->width(), 64);
}

TEST_F(ReadLocalImageTest, AndroidReadsThroughTheBoundReaderElseThePackagedFolder) {
    Engine::WorldSettings settings;
    // The platform has to be in the settings before the world is built from them.
    settings.application.platform = Engine::RuntimePlatform::Android;
    Engine::TestWorld world(settings);
    Package("bg.png", "png_64x32");
    ReadLocalImage* unbound = Reader("bg.png");
    ASSERT_NE(Shown(unbound), nullptr);
    EXPECT_EQ(Shown(unbound)->width(), 64);

    std::vector<std::string> asked;
    // The reader is held statically and captures `asked` by reference, so it must be unbound
    // before this test returns.
    ReadLocalImage::SetAndroidReader([&](const std::string& path) -> std::optional<std::vector<uint8_t>> {
        asked.push_back(path);
        if (path == "none.png") return std::nullopt;
        return Bytes("png_1080x2340");
    });
    auto* reader = unbound;
    // Calls the loader directly, as a new instance would just show the texture already shared. A
    // width of 1080 proves the bytes came from the bound reader, since the packaged bg.png is 64
    // wide.
    const auto texture = reader->GetTexrture2DFromPath("bg.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1080);
    EXPECT_EQ(reader->GetTexrture2DFromPath("none.png"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load:"));
    // The reader is given the name as asked for, without the packaged folder in front.
    EXPECT_EQ(asked, (std::vector<std::string>{"bg.png", "none.png"}));
    ReadLocalImage::SetAndroidReader(nullptr);
}

// --- the sprite mask and the area switch --------------------------------------------------------

TEST(UISpriteMaskTest, ScalesToItsRectAndTakesItsScaleFromTheSpritesWidth) {
    Engine::TestWorld world;
    GameObject* go = Node("mask", nullptr, {50, 30});
    auto* spriteMask = go->AddComponent<Engine::SpriteMask>();
    auto* mask = go->AddComponent<UISpriteMask>();
    mask->Reset();  // no sprite: the scale stays 1
    EXPECT_EQ(mask->scale, 1);
    EXPECT_EQ(go->transform()->localScale().x, 50);
    EXPECT_EQ(go->transform()->localScale().z, 0);
    Engine::SpriteData data;
    // Sets the sprite's width to 200, which gives a scale of 0.5, so the rect's height of 30
    // becomes 15.
    data.rect[2] = 200;
    spriteMask->SetSprite(std::make_shared<Engine::Sprite>("round", data));
    mask->Reset();
    EXPECT_EQ(mask->scale, 0.5f);
    EXPECT_EQ(go->transform()->localScale().y, 15);
    // No Reset follows: the size change alone must update the transform, 80 x 0.5 = 40 and 40 x
    // 0.5 = 20.
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({80, 40});  // a new size follows
    EXPECT_EQ(go->transform()->localScale().x, 40);
    EXPECT_EQ(go->transform()->localScale().y, 20);
}

TEST(VCDisplayTest, ShowsOnlyInTheAreasOfItsMask) {
    struct Case {
        int32_t mask;
        int32_t area;
        bool shown;
    };
    // Area n is bit n - 1 of the mask. Mask 5 has bits 0 and 2, so it shows in areas 1 and 3 but
    // not 2. Mask -1 has all 32 bits, so areas 1 to 32 show, while 0 and 33 have no bit and stay
    // hidden.
    const Case cases[] = {
        {0, 1, false},  {0, 18, false},  {5, 1, true},   {5, 3, true},  {5, 2, false},
        {5, 18, false}, {1 << 17, 18, true}, {-1, 32, true}, {-1, 33, false}, {-1, 0, false},
    };
    // The area is static, so the old value is kept and put back after the loop.
    const int32_t kept = AppConstLua::Area;
    for (const Case& c : cases) {
        Engine::TestWorld world;
        AppConstLua::Area = c.area;
        GameObject* go = Node("vc", nullptr);
        // The mask must be set before the first activation, since that is when the widget decides
        // whether to switch its object off.
        go->SetActive(false);
        go->AddComponent<VC_Display>()->mask = c.mask;
        go->SetActive(true);
        EXPECT_EQ(go->activeSelf(), c.shown) << c.mask << " in " << c.area;
    }
    AppConstLua::Area = kept;
}

}  // namespace
