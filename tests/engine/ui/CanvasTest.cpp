/*
 * Checks how canvases size, place and scale their rect, and how settings pass down a hierarchy. A
 * root canvas fits its RectTransform to the screen or to a camera's view, and a CanvasScaler on
 * the same object drives its scale factor during a tick. Nested canvases take scale, sorting and
 * pixel perfection from the canvas around them, while CanvasGroup combines alpha, interaction and
 * raycast flags on the way up. Changes to the screen or a scaler are read after world.Tick(); the
 * setters and the lookups up the hierarchy are checked at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

using namespace Engine;

namespace {

// Gives the object a RectTransform from the start, with no canvas needed to upgrade it. A null
// parent makes it a root.
GameObject* UiObject(const char* name, Transform* parent) {
    return GameObject::CreateWith<RectTransform>(name, parent);
}

TEST(Canvas, OverlayRootFillsTheScreenAtItsScale) {
    TestWorld world;  // the screen is 720 x 1280
    auto* root = GameObject::Create("uiroot");
    auto* child = GameObject::Create("child", root->transform());
    auto* canvas = root->AddComponent<Canvas>();
    // Adding the canvas upgraded the plain transform in place.
    auto* rect = canvas->rectTransform();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(child->transform()->parent(), rect);

    canvas->SetScaleFactor(2);
    // The size is the screen divided by the factor, 720 / 2 by 1280 / 2, and the local scale of 2
    // brings the corners back to full screen pixels.
    EXPECT_EQ(rect->sizeDelta(), (Vector2{360, 640}));
    EXPECT_EQ(rect->localScale(), (Vector3{2, 2, 2}));
    const auto corners = rect->GetWorldCorners();
    EXPECT_EQ(corners[0], (Vector3{0, 0, 0}));
    EXPECT_EQ(corners[2], (Vector3{720, 1280, 0}));
    // Refused factors leave it as it was.
    canvas->SetScaleFactor(0);
    canvas->SetScaleFactor(-1);
    EXPECT_EQ(canvas->scaleFactor(), 2);

    // It refits to a new screen size in its next Update.
    Screen::SetResolution(1080, 1920);
    world.Tick();
    // The factor is still 2, so 1080 / 2 = 540 and 1920 / 2 = 960.
    EXPECT_EQ(rect->sizeDelta(), (Vector2{540, 960}));
    EXPECT_EQ(rect->GetWorldCorners()[2], (Vector3{1080, 1920, 0}));
}

TEST(Canvas, CameraModePlacesTheRectInFrontOfTheCamera) {
    TestWorld world;
    auto* cameraObject = GameObject::Create("camera");
    cameraObject->transform()->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    // Half the view's height in world units: 1280 units cover 1280 pixels, so one unit is one
    // pixel and the corners below are half the screen size.
    camera->orthographicSize = 640;
    auto* canvas = GameObject::Create("uiroot")->AddComponent<Canvas>();
    auto* rect = canvas->rectTransform();

    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(rect->position(), (Vector3{360, 640, 0}));  // no camera yet: as an overlay
    canvas->SetWorldCamera(camera);
    // The camera stands at z = -10 and the rect at z = 90, which is 100 units in front of it.
    EXPECT_EQ(rect->position(), (Vector3{0, 0, 90}));
    EXPECT_EQ(rect->GetWorldCorners()[0], (Vector3{-360, -640, 90}));
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(camera, rect->GetWorldCorners()[2]), (Vector2{720, 1280}));

    // In world space the canvas no longer places its rect, so a position set by hand survives the
    // tick.
    canvas->SetRenderMode(RenderMode::WorldSpace);
    rect->SetPosition({5, 5, 5});
    world.Tick();
    EXPECT_EQ(rect->position(), (Vector3{5, 5, 5}));
}

TEST(CanvasScaler, ConstantOrMatchedToAReferenceResolution) {
    TestWorld world;
    struct Case {
        CanvasScaler::ScaleMode mode;
        Vector2 reference;
        float match;
        float expected;
    };
    // Matching blends the ratios of screen to reference, 0 taking the width and 1 the height: 720
    // / 360 = 2, then 1280 / 320 = 4. For 720 x 640 the ratios are 1 and 2, and a match of 0.5
    // gives their geometric mean, the square root of 2, not 1.5.
    const Case cases[] = {
        {CanvasScaler::ScaleMode::ConstantPixelSize, {800, 600}, 0, 1.5f},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, {360, 640}, 0, 2},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, {720, 320}, 1, 4},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, {720, 640}, 0.5f, 1.41421356f},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, {720, 640}, 7, 2},  // match clamped to 1
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, {0, 640}, 0, 1},    // no reference
    };
    for (const Case& c : cases) {
        auto* root = GameObject::Create("uiroot");
        auto* canvas = root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        // Set in every case, but only ConstantPixelSize uses it.
        scaler->scaleFactor = 1.5f;
        scaler->referenceResolution = c.reference;
        scaler->matchWidthOrHeight = c.match;
        world.Tick();
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.expected) << c.reference.x << " " << c.match;
        // A scaler on a nested canvas leaves it reading the root's factor.
        auto* nested = UiObject("nested", root->transform());
        nested->AddComponent<Canvas>();
        auto* nestedScaler = nested->AddComponent<CanvasScaler>();
        // No case expects 9, so a nested scaler that took effect would show.
        nestedScaler->scaleFactor = 9;
        world.Tick();
        EXPECT_FLOAT_EQ(nested->GetComponent<Canvas>()->scaleFactor(), c.expected);
        // Removed at once, so that the next case starts without this root.
        Object::DestroyImmediate(root);
    }
}

// The chain is root (3), plain, inner (50, not overriding), page (7, overriding), item,
// itemCanvas. An order is looked up from the nearest canvas at or above the object, moving
// outwards until one overrides or the root is reached.
TEST(Canvas, NestedCanvasesReadTheEnclosingSortingUnlessOverriding) {
    TestWorld world;
    auto* root = GameObject::Create("uiroot");
    auto* rootCanvas = root->AddComponent<Canvas>();
    rootCanvas->SetSortingOrder(3);
    rootCanvas->SetPixelPerfect(true);
    auto* plain = UiObject("plain", root->transform());
    auto* inner = UiObject("inner", plain->transform());
    auto* innerCanvas = inner->AddComponent<Canvas>();
    innerCanvas->SetSortingOrder(50);  // kept, not used while not overriding
    auto* page = UiObject("page", inner->transform());
    auto* pageCanvas = page->AddComponent<Canvas>();
    pageCanvas->SetOverrideSorting(true);
    pageCanvas->SetSortingOrder(7);
    auto* item = UiObject("item", page->transform());
    auto* itemCanvas = UiObject("itemCanvas", item->transform())->AddComponent<Canvas>();
    auto* outside = GameObject::Create("outside");

    struct Case {
        const GameObject* object;
        int order;
    };
    // From itemCanvas the lookup stops at page with 7; from inner it passes the unused 50 and ends
    // at the root's 3. No canvas, or a null object, gives 0.
    const Case cases[] = {{root, 3}, {plain, 3}, {inner, 3}, {page, 7}, {item, 7},
                          {itemCanvas->gameObject(), 7}, {outside, 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Canvas::SortingOrderAt(c.object), c.order) << (c.object ? c.object->name() : "null");
    }
    EXPECT_TRUE(rootCanvas->isRootCanvas());
    EXPECT_FALSE(innerCanvas->isRootCanvas());
    EXPECT_EQ(itemCanvas->rootCanvas(), rootCanvas);
    EXPECT_EQ(itemCanvas->enclosingCanvas(), pageCanvas);
    EXPECT_TRUE(innerCanvas->pixelPerfect());
    // Overriding the sorting also cuts page off from the root's pixel perfection, and itemCanvas
    // reads page.
    EXPECT_FALSE(pageCanvas->pixelPerfect());
    EXPECT_FALSE(itemCanvas->pixelPerfect());

    // A switched-off override reads the enclosing again; a disabled canvas is looked through.
    pageCanvas->SetOverrideSorting(false);
    EXPECT_EQ(Canvas::SortingOrderAt(item), 3);
    // The 50 stored earlier takes effect now.
    innerCanvas->SetOverrideSorting(true);
    EXPECT_EQ(Canvas::SortingOrderAt(item), 50);
    innerCanvas->SetEnabled(false);
    EXPECT_EQ(Canvas::SortingOrderAt(item), 3);
    EXPECT_EQ(Canvas::NearestAtOrAbove(inner), rootCanvas);
}

// Alphas multiply and a single false flag is enough to block, up to and including a group that
// ignores its parents.
TEST(CanvasGroup, GroupsMultiplyUpToOneThatIgnoresItsParents) {
    TestWorld world;
    auto* root = UiObject("root", nullptr);
    auto* top = root->AddComponent<CanvasGroup>();
    top->alpha = 0.5f;
    auto* mid = UiObject("mid", root->transform());
    auto* midGroup = mid->AddComponent<CanvasGroup>();
    midGroup->alpha = 0.5f;
    midGroup->blocksRaycasts = false;
    auto* leaf = UiObject("leaf", mid->transform());
    auto* leafGroup = leaf->AddComponent<CanvasGroup>();
    leafGroup->alpha = 0.75f;
    leafGroup->ignoreParentGroups = true;
    auto* underLeaf = UiObject("underLeaf", leaf->transform());
    auto* underMid = UiObject("underMid", mid->transform());
    auto* bare = UiObject("bare", nullptr);

    struct Case {
        const GameObject* object;
        float alpha;
        bool interaction;
        bool raycasts;
    };
    auto check = [](const Case& c) {
        // Exact comparison works because these alphas and their products are exact in binary
        // floating point.
        EXPECT_EQ(CanvasGroup::EffectiveAlpha(c.object), c.alpha) << c.object->name();
        EXPECT_EQ(CanvasGroup::AllowsInteraction(c.object), c.interaction) << c.object->name();
        EXPECT_EQ(CanvasGroup::AllowsRaycasts(c.object), c.raycasts) << c.object->name();
    };
    // underMid gets 0.5 * 0.5 = 0.25 and mid's raycast block; underLeaf stops at leaf's own 0.75;
    // bare has no group and gets the defaults.
    for (const Case& c : {Case{root, 0.5f, true, true}, Case{underMid, 0.25f, true, false},
                          Case{underLeaf, 0.75f, true, true}, Case{bare, 1, true, true}}) {
        check(c);
    }
    // The flag reaches underMid through mid, but not underLeaf, whose walk ends at leaf.
    top->interactable = false;
    check({underMid, 0.25f, false, false});
    check({underLeaf, 0.75f, true, true});
    // A disabled group, or one on an inactive object, does not act.
    midGroup->SetEnabled(false);
    // Without mid only top acts: alpha 0.5, racyasts allowed again, interaction still off.
    check({underMid, 0.5f, false, true});
    // Disabling leaf also switches off its ignoreParentGroups, so the walk goes on past the
    // disabled mid to top's 0.5.
    leafGroup->SetEnabled(false);
    check({underLeaf, 0.5f, false, true});
}

}  // namespace
