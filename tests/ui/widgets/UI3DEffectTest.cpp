/*
 * Tests effects and models shown in raw images, each seen by a camera of its own that renders into
 * a texture placed on the image. For effects the manager hands out numbered points, spaced along x
 * so that the cameras do not see each other's content, and takes a point back when its effect is
 * cleared, replaced or destroyed. The tests follow cameras, layers, textures and points through
 * these steps. They tick the world after Destroy or Clear before checking that objects are gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"
#include "framework/core/SingletonState.h"
#include "ui/widgets/UI3DEffect.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Vector3;

namespace {

class UI3DEffectTest : public ::testing::Test {
protected:
    UI3DEffectTest() {
        // The reset comes before the manager is fetched, so point numbering starts afresh: the
        // first effect of a test gets id 1 at x = 0.
        SingletonState::ResetAll();
        Engine::PrefabNodeData root;
        root.name = "fx_glow";
        Engine::PrefabNodeData spark;
        spark.name = "spark";
        // The child lets the tests check that a layer change reaches below the effect's root.
        root.children.push_back(spark);
        Engine::Resources::Register("fx_glow", std::make_shared<Engine::Prefab>("fx_glow", root));
        manager = UI3DEffectManager::Instance();
    }
    // A destructor body runs before the members are destroyed, so resources and singletons are
    // reset while the world still exists.
    ~UI3DEffectTest() override {
        Engine::Resources::Reset();
        SingletonState::ResetAll();
    }
    // A raw image of that size.
    Engine::RawImage* Image(const std::string& name, float width = 256, float height = 128) {
        GameObject* go = GameObject::CreateWith<Engine::RectTransform>(name, nullptr);
        static_cast<Engine::RectTransform*>(go->transform())->SetSizeDelta({width, height});
        return go->AddComponent<Engine::RawImage>();
    }
    static UI3DEffect* EffectOf(Engine::RawImage* image) { return image->gameObject()->GetComponent<UI3DEffect>(); }
    static Engine::Camera* CameraOf(UI3DContent* content) { return content->rtCamera.Get(); }
    static float CameraX(Engine::RawImage* image) { return CameraOf(EffectOf(image))->transform()->position().x; }
    // Lists the ids in queue order, which is the order in which the points were given back.
    std::vector<int> Free() const {
        std::vector<int> ids;
        for (const EffectPoint& p : manager->ui3Deff.pointQueue) ids.push_back(p.id);
        return ids;
    }

    Engine::LogCapture log_;
    Engine::TestWorld world;
    UI3DEffectManager* manager = nullptr;
};

}  // namespace

TEST_F(UI3DEffectTest, EffectsGetCamerasFarApartThatShowThemInTheirImages) {
    Engine::RawImage* a = Image("a");
    Engine::RawImage* b = Image("b");
    Engine::RawImage* c = Image("c");
    // Three effects take ids 1, 2 and 3 in this order, at x = 0, 100 and 200.
    for (Engine::RawImage* image : {a, b, c}) manager->SetEffect(image, "fx_glow");
    EXPECT_FLOAT_EQ(CameraX(a), 0);
    EXPECT_FLOAT_EQ(CameraX(b), 100);
    EXPECT_FLOAT_EQ(CameraX(c), 200);
    EXPECT_FLOAT_EQ(CameraOf(EffectOf(b))->transform()->position().y, -10000);

    UI3DEffect* effect = EffectOf(a);
    Engine::Camera* camera = CameraOf(effect);
    EXPECT_EQ(camera->gameObject()->name(), "UIEffectCamerafx_glow");
    EXPECT_FLOAT_EQ(camera->fieldOfView, 90);
    // The camera draws layer 20 alone. The effect's whole tree must be on that layer, as checked
    // on the child below, or parts of it would be missing from the image.
    EXPECT_EQ(camera->cullingMask, 1 << 20);
    EXPECT_EQ(camera->clearFlags, Engine::CameraClearFlags::SolidColor);
    // With alpha 0 the cleared background stays transparent, so only the effect itself covers the
    // image.
    EXPECT_EQ(camera->backgroundColor.a, 0);
    ASSERT_NE(effect->renderTexture, nullptr);
    EXPECT_EQ(camera->targetTexture, effect->renderTexture);
    EXPECT_EQ(effect->renderTexture->depth(), 16);
    EXPECT_EQ(effect->renderTexture->antiAliasing(), 1);
    EXPECT_EQ(a->texture(), effect->renderTexture);
    EXPECT_TRUE(a->enabled());
    EXPECT_TRUE(effect->IsInit());
    EXPECT_EQ(effect->layer, 20);
    GameObject* shown = effect->effectGO.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform()->parent(), camera->transform());
    EXPECT_EQ(shown->transform()->localPosition().z, 5);
    EXPECT_EQ(shown->transform()->GetChild(0)->gameObject()->layer(), 20);

    // The second image goes: its point is free again and the next effect reuses it.
    Engine::Object::Destroy(b->gameObject());
    world.Tick();
    EXPECT_EQ(Free(), (std::vector<int>{2}));
    Engine::RawImage* d = Image("d");
    manager->SetEffect(d, "fx_glow");
    // The reused point brings its old position along: id 2 belongs to x = 100, where b's camera
    // stood.
    EXPECT_FLOAT_EQ(CameraX(d), 100);
    EXPECT_TRUE(Free().empty());
    EXPECT_EQ(manager->ui3Deff.useing.size(), 3u);
}

TEST_F(UI3DEffectTest, ReplacingAnEffectGivesItsPointBackOnce) {
    Engine::RawImage* a = Image("a");
    manager->SetEffect(a, "fx_glow");
    // A handle instead of a raw pointer, because it can still be asked after the object is gone
    // and then yields null.
    const Engine::Handle<GameObject> firstCamera(EffectOf(a)->CameraObj());
    manager->SetEffect(a, "fx_glow");
    // The new effect takes its point before the old one is given back, so it gets id 2 at x = 100
    // and not the freed place at 0.
    EXPECT_FLOAT_EQ(CameraX(a), 100);
    // The old point is already free when SetEffect returns, before a tick has removed the old
    // camera.
    EXPECT_EQ(Free(), (std::vector<int>{1}));
    world.Tick();
    EXPECT_EQ(firstCamera.Get(), nullptr);
    EXPECT_EQ(Free(), (std::vector<int>{1}));  // the old camera's end reports nothing more

    Engine::RawImage* b = Image("b");
    manager->SetEffect(b, "fx_glow");
    // b picks up the freed point 1, while a still holds point 2 at x = 100.
    EXPECT_FLOAT_EQ(CameraX(b), 0);  // not the second effect's position
    EffectOf(a)->Clear();
    // A second Clear and the later destruction must not return the point again. Otherwise id 2
    // would be queued more than once and two effects could share one position.
    EffectOf(a)->Clear();
    Engine::Object::Destroy(a->gameObject());
    world.Tick();
    EXPECT_EQ(Free(), (std::vector<int>{2}));
    ASSERT_EQ(manager->ui3Deff.useing.size(), 1u);
    EXPECT_EQ(manager->ui3Deff.useing[0].id, 1);
}

TEST_F(UI3DEffectTest, FreedPointsAreTakenOldestFirstAndTheLastMatchGoesBack) {
    // A separate bookkeeping object is used, so the manager's own points play no part here.
    UI3DEffectC points;
    // Id 7 appears twice with different x values, which shows which of the two entries a release
    // picks.
    points.useing = {{7, {1, 0, 0}}, {8, {}}, {7, {2, 0, 0}}};
    // An id that is not in use changes neither list.
    points.DeleteUseing(9);
    EXPECT_EQ(points.useing.size(), 3u);
    EXPECT_TRUE(points.pointQueue.empty());
    // The search takes the later entry, the one with x = 2, and moves it to the queue. The first 7
    // stays in use.
    points.DeleteUseing(7);
    ASSERT_EQ(points.pointQueue.size(), 1u);
    EXPECT_EQ(points.pointQueue.front().point.x, 2);
    points.OnEffectDestroy(8);
    EXPECT_EQ(points.GetPoint().point.x, 2);
    EXPECT_EQ(points.GetPoint().id, 8);
    // The queue is empty now, so a new point is made. Its id comes from the object's own counter,
    // which goes from 1 to 2, and the next x position goes from 0 to 100.
    const EffectPoint fresh = points.GetPoint();
    EXPECT_EQ(fresh.id, 1);
    EXPECT_EQ(fresh.point.y, -10000);
    EXPECT_EQ(points.idlength, 2);
    EXPECT_EQ(points.gIndexPos, 100);
}

TEST_F(UI3DEffectTest, AMissingEffectLeavesTheImageEmptyAndGivesItsPointBack) {
    Engine::RawImage* a = Image("a");
    // Nothing is registered under this name. The manager has already taken a point by the time the
    // lookup fails.
    manager->SetEffect(a, "fx_gone");
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "EffectPrefab can't be null"));
    UI3DEffect* effect = EffectOf(a);
    EXPECT_EQ(effect->CameraObj(), nullptr);
    EXPECT_EQ(a->texture(), nullptr);
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(effect->IsInit());
    // The failed effect still holds its point. Only the Clear below gives it back, so a failed
    // SetEffect does not free it by itself.
    EXPECT_TRUE(Free().empty());
    effect->Clear();
    EXPECT_EQ(Free(), (std::vector<int>{1}));
    // The same when the component goes instead.
    Engine::RawImage* b = Image("b");
    manager->SetEffect(b, "fx_gone");
    // Called directly on the component, a missing effect gives null and takes no further point
    // from the manager.
    EXPECT_EQ(EffectOf(b)->SetEffect("fx_gone", {}, CustomLayer::Layer_20), nullptr);
    Engine::Object::Destroy(b->gameObject());
    world.Tick();
    EXPECT_EQ(Free(), (std::vector<int>{1}));  // point 1 was taken again by b
    EXPECT_TRUE(manager->ui3Deff.useing.empty());

    log_.Clear();
    // Both calls are refused for their null image before a point is taken, and each logs one
    // error.
    manager->SetEffect(nullptr, "fx_glow");
    manager->SetObj(nullptr, a->gameObject());
    EXPECT_EQ(log_.Count(LogLevel::Error), 2u);
    EXPECT_EQ(Free(), (std::vector<int>{1}));  // no point taken for nothing
}

TEST_F(UI3DEffectTest, TexturesTakeTheRectSizeInWholePixels) {
    struct Case {
        float width, height;
        int textureWidth, textureHeight;  // 0: refused
    };
    // Fractions are cut off, not rounded: 200.7 x 100.2 becomes 200 x 100. A width of 0.9 becomes
    // 0, and a side of zero is refused even when the other is large enough.
    for (const Case& c : {Case{200.7f, 100.2f, 200, 100}, Case{0.9f, 50, 0, 0}, Case{64, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        log_.Clear();
        Engine::RawImage* image = Image("img", c.width, c.height);
        auto* effect = image->gameObject()->AddComponent<UI3DEffect>();
        // A second image of the same size holds the model component, so both kinds of content are
        // checked against one expectation.
        auto* model = GameObject::CreateWith<Engine::RectTransform>("img2", nullptr);
        static_cast<Engine::RectTransform*>(model->transform())->SetSizeDelta({c.width, c.height});
        auto* content = model->AddComponent<UI3DRenderTexture>();
        GameObject* target = GameObject::Create("hero");
        const bool made = effect->SetEffect("fx_glow", {}, CustomLayer::Layer_20) != nullptr;
        content->SetEffect(target, {}, {}, 20);
        if (c.textureWidth == 0) {
            EXPECT_FALSE(made);
            EXPECT_EQ(effect->renderTexture, nullptr);
            EXPECT_EQ(content->renderTexture, nullptr);
            EXPECT_EQ(image->texture(), nullptr);
            // One error comes from the effect and one from the model content.
            EXPECT_EQ(log_.Count(LogLevel::Error), 2u);
            continue;
        }
        for (UI3DContent* each : std::vector<UI3DContent*>{effect, content}) {
            ASSERT_NE(each->renderTexture, nullptr);
            EXPECT_EQ(each->renderTexture->width(), c.textureWidth);
            EXPECT_EQ(each->renderTexture->height(), c.textureHeight);
        }
    }
}

TEST_F(UI3DEffectTest, FlatModeUsesAnOrthographicCameraInAScaledContainer) {
    // The sides are chosen for easy numbers: the aspect is 144 / 72 = 2, and the height of 72 sets
    // the container's scale.
    Engine::RawImage* a = Image("a", 144, 72);
    a->transform()->SetPosition({1, 2, 3});
    a->gameObject()->SetLayer(5);
    auto* effect = a->gameObject()->AddComponent<UI3DEffect>();
    GameObject* shown = effect->SetUIEffectWithoutZBuffer("fx_glow", CustomLayer::Layer_22);
    ASSERT_NE(shown, nullptr);
    GameObject* container = effect->containerObj.Get();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), "UIEffectCamera_NZfx_glow");
    // The container stands at ten times the image's position, so x = 1 gives 10 and z = 3 gives
    // 30.
    EXPECT_FLOAT_EQ(container->transform()->position().x, 10);
    EXPECT_FLOAT_EQ(container->transform()->position().z, 30);
    // Scaling by one over the height makes the image's 72 units one world unit high. The
    // orthographic size is half the visible height, which is why 0.5 is expected below.
    EXPECT_FLOAT_EQ(container->transform()->localScale().y, 1.0f / 72);
    EXPECT_EQ(shown->transform()->parent(), container->transform());
    EXPECT_EQ(shown->layer(), 22);
    Engine::Camera* camera = CameraOf(effect);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject()->name(), "Camera");
    EXPECT_EQ(camera->transform()->parent(), container->transform());
    // The camera stands 100 in front of the container, at z = -70. The tolerance allows for
    // rounding, as the position passes through the scaled parent.
    EXPECT_NEAR(camera->transform()->position().z, 30 - 100, 1e-3);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 72.0f / 72 * 0.5f);
    EXPECT_FLOAT_EQ(camera->aspect(), 2);
    EXPECT_EQ(camera->cullingMask, 1 << 22);
    EXPECT_EQ(effect->renderTexture->depth(), 0);
    EXPECT_EQ(effect->renderTexture->antiAliasing(), 1);
    // Flat mode leaves the component uninitialised and without a recorded layer. That is why
    // showing it again falls back to the image's layer, 5.
    EXPECT_FALSE(effect->IsInit());
    EXPECT_EQ(effect->layer, -1);
    EXPECT_EQ(a->texture(), effect->renderTexture);

    // Hidden, only the camera's tree goes to layer 31; shown again, it takes the image's layer.
    effect->Show(false);
    EXPECT_FALSE(camera->enabled());
    EXPECT_EQ(camera->gameObject()->layer(), 31);
    // The effect hangs beside the camera under the container, not below it, so moving the camera's
    // tree leaves it on layer 22.
    EXPECT_EQ(shown->layer(), 22);
    effect->Show(true);
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(camera->gameObject()->layer(), 5);
    EXPECT_EQ(effect->layer, 5);

    const Engine::Handle<GameObject> held(container);
    // Clearing removes the container, and the camera and the effect go with it as its children.
    effect->Clear();
    world.Tick();
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_FALSE(a->enabled());
}

TEST_F(UI3DEffectTest, ShowMovesTheWholeCameraTreeOfAnEffect) {
    Engine::RawImage* a = Image("a");
    auto* effect = a->gameObject()->AddComponent<UI3DEffect>();
    GameObject* shown = effect->SetEffect("fx_glow", {0, 0, 5}, CustomLayer::Layer_14);
    // Here the effect is a child of its camera, so hiding moves it to layer 31 too, and showing
    // brings back the layer that SetEffect was given.
    effect->Show(false);
    EXPECT_EQ(shown->transform()->GetChild(0)->gameObject()->layer(), 31);
    effect->Show(true);
    EXPECT_EQ(shown->transform()->GetChild(0)->gameObject()->layer(), 14);
    effect->Clear();
    effect->Show(false);  // no camera: nothing
    EXPECT_FALSE(effect->IsInit());
}

TEST_F(UI3DEffectTest, ABorrowedTextureStaysItsOwners) {
    Engine::RawImage* owner = Image("owner");
    Engine::RawImage* borrower = Image("borrower");
    auto* ownerEffect = owner->gameObject()->AddComponent<UI3DEffect>();
    auto* borrowerEffect = borrower->gameObject()->AddComponent<UI3DEffect>();
    ownerEffect->SetEffect("fx_glow", {}, CustomLayer::Layer_20);
    // The test's own shared pointer keeps the texture object alive, so destroyed() can still be
    // asked after both effects have let go.
    const std::shared_ptr<Engine::RenderTexture> texture = ownerEffect->renderTexture;
    borrowerEffect->SetEffectByOtherEffect(ownerEffect);
    EXPECT_EQ(borrower->texture(), texture);
    EXPECT_TRUE(borrower->enabled());
    // The borrower drops its use of the texture but must not destroy it, because the owner's image
    // still shows it.
    borrowerEffect->Clear();
    EXPECT_FALSE(texture->destroyed());
    EXPECT_EQ(owner->texture(), texture);
    borrowerEffect->SetEffectByOtherEffect(ownerEffect);
    // The owner's Clear destroys the texture even while another image borrows it, so a borrower
    // has to be cleared or refilled as well.
    ownerEffect->Clear();
    EXPECT_TRUE(texture->destroyed());
}

TEST_F(UI3DEffectTest, ModelsAreSeenByACameraOfTheirOwn) {
    GameObject* image = GameObject::CreateWith<Engine::RectTransform>("model", nullptr);
    static_cast<Engine::RectTransform*>(image->transform())->SetSizeDelta({100, 100});
    auto* raw = image->AddComponent<Engine::RawImage>();
    GameObject* hero = GameObject::Create("hero");
    // The child shows that the model's whole tree is moved to the content layer.
    GameObject::Create("weapon", hero->transform());
    hero->transform()->SetPosition({3, 0, 0});
    // The image starts without a UI3DRenderTexture, so SetObj has to add one and hand it the raw
    // image.
    manager->SetObj(raw, hero);
    auto* content = image->GetComponent<UI3DRenderTexture>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->rawImage.Get(), raw);
    Engine::Camera* camera = CameraOf(content);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject()->name(), "UIRenderTextureCamera");
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30);
    EXPECT_EQ(camera->transform()->localPosition().y, 1);
    // The camera stands one unit up and six back from its origin, while the model keeps its own
    // place.
    EXPECT_EQ(camera->transform()->localPosition().z, -6);
    EXPECT_EQ(content->renderTexture->depth(), 24);
    EXPECT_EQ(content->renderTexture->antiAliasing(), 2);
    EXPECT_EQ(camera->cullingMask, 1 << 20);
    EXPECT_EQ(hero->transform()->GetChild(0)->gameObject()->layer(), 20);
    EXPECT_EQ(hero->transform()->position().x, 3);  // not moved
    EXPECT_EQ(raw->texture(), content->renderTexture);

    content->Show(false);
    EXPECT_FALSE(camera->enabled());
    content->Show(true);
    EXPECT_TRUE(camera->enabled());
    const Engine::Handle<GameObject> firstCamera(camera->gameObject());
    content->Clear();
    world.Tick();
    EXPECT_EQ(firstCamera.Get(), nullptr);
    EXPECT_EQ(hero->layer(), 20);  // the target keeps the content layer
    // This way of showing a model does not attach it to the camera, so it outlives the Clear that
    // removes the camera.
    EXPECT_NE(Engine::Handle<GameObject>(hero).Get(), nullptr);

    // Carried by the camera: the clear takes the target with it; its layer is not restored.
    content->SetEffectEx(hero, {0, 0, 4}, {0, 90, 0}, 21, 45);
    world.Tick();
    camera = CameraOf(content);
    EXPECT_EQ(camera->gameObject()->name(), "camera21");
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
    EXPECT_EQ(content->renderTexture->antiAliasing(), 4);
    EXPECT_EQ(hero->transform()->parent(), camera->transform());
    EXPECT_EQ(hero->transform()->localPosition().z, 4);
    EXPECT_EQ(hero->layer(), 21);
    const Engine::Handle<GameObject> carried(hero);
    // From here on hero points to a destroyed object once the tick has run, so the rest of the
    // test does not use it.
    content->Clear();
    world.Tick();
    EXPECT_EQ(carried.Get(), nullptr);
    EXPECT_FALSE(raw->enabled());

    log_.Clear();
    // The refused call leaves neither a texture on the image nor a camera.
    content->SetEffect(nullptr, {}, {}, 20);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "target can't be null"));
    EXPECT_EQ(raw->texture(), nullptr);
    EXPECT_EQ(content->CameraObj(), nullptr);

    // Missing its raw image, the component adds one.
    GameObject* bare = GameObject::CreateWith<Engine::RectTransform>("bare", nullptr);
    EXPECT_NE(bare->AddComponent<UI3DRenderTexture>()->rawImage.Get(), nullptr);
}

TEST_F(UI3DEffectTest, EachBoundIdIsReportedOnce) {
    GameObject* image = GameObject::CreateWith<Engine::RectTransform>("model", nullptr);
    static_cast<Engine::RectTransform*>(image->transform())->SetSizeDelta({10, 10});
    auto* content = image->AddComponent<UI3DRenderTexture>();
    std::vector<int> reported;
    // The handler appends to reported, so the list shows both which ids were reported and in what
    // order. No tick runs in this test, so the reports arrive during the calls themselves.
    auto handler = [&](int id) { reported.push_back(id); };
    GameObject* hero = GameObject::Create("hero");
    content->BindEvent(1, handler);
    content->SetEffect(hero, {}, {}, 20);
    // Binding a new id ends the previous one at once, although the camera made under id 1 still
    // exists.
    content->BindEvent(2, handler);  // the camera still belongs to 1, reported now
    EXPECT_EQ(reported, (std::vector<int>{1}));
    content->SetEffect(hero, {}, {}, 20);  // the clear of 1's camera reports nothing more
    EXPECT_EQ(reported, (std::vector<int>{1}));
    // This clears the camera made under id 2 and reports 2. The second Clear finds nothing left to
    // report.
    content->Clear();
    content->Clear();
    // Id 2 has been reported already, so replacing it adds nothing to the list.
    content->BindEvent(3, handler);
    EXPECT_EQ(reported, (std::vector<int>{1, 2}));
    // Id 3 is reported although no camera was made for it, so being replaced is enough. The null
    // handler is the new one, and the report still goes to the old handler.
    content->BindEvent(0, nullptr);
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
}
