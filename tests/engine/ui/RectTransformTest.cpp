/*
 * Checks how anchors, pivot, size delta and anchored position turn into a rect's size, local
 * position and world corners, and how screen points map into a rect through a camera or the
 * overlay. A shared four-rect tree gives the starting layout; the tests change it through setters
 * and compare the getters with numbers worked out by hand. Size changes reach a listener on each
 * rect, which appends its object's name to the list chosen by a file-wide pointer, so the tree
 * built last collects the names. Camera projection and the choice of the main camera are checked
 * towards the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

using namespace Engine;

namespace {

// Set by each Tree to its own list and reset to null when a Tree is destroyed. Listeners write
// straight through it, so it must be set before a rect that carries one changes size.
std::vector<std::string>* gHeard = nullptr;

// Keeps names rather than a count, so that a test can check who was told and in what order.
struct SizeListener : MonoBehaviour {
    void OnRectTransformDimensionsChange() override { gHeard->push_back(gameObject()->name()); }
};

RectTransform* MakeRect(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 pivot, Vector2 sizeDelta, Vector2 anchored) {
    // The object is created with a RectTransform as its transform, which is what makes this
    // unchecked downcast valid.
    auto* rect =
        static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(sizeDelta);
    rect->SetAnchoredPosition(anchored);
    return rect;
}

// An 800 x 600 root centred at (400, 300); a stretched panel with a label in its lower-left
// corner; a badge pinned to the root's top-right corner.
struct Tree {
    TestWorld world;
    std::vector<std::string> heard;
    RectTransform* root = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* label = nullptr;
    RectTransform* badge = nullptr;

    Tree() {
        gHeard = &heard;
        root = MakeRect("root", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 600}, {0, 0});
        // With a centred pivot this puts the root's lower-left corner at the world origin: 400 -
        // 800 / 2 = 0 and 300 - 600 / 2 = 0.
        root->SetLocalPosition({400, 300, 0});
        panel = MakeRect("panel", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -50}, {10, 20});
        label = MakeRect("label", panel, {0, 0}, {0, 0}, {0, 0}, {100, 30}, {5, 5});
        badge = MakeRect("badge", root, {1, 1}, {1, 1}, {1, 1}, {50, 40}, {-5, -5});
        // Listeners go on last, so the setters that build the tree are not recorded.
        for (RectTransform* r : {root, panel, label, badge}) r->gameObject()->AddComponent<SizeListener>();
    }
    ~Tree() { gHeard = nullptr; }
};

TEST(RectTransform, PlacesBySizeAnchorsAndPivot) {
    Tree t;
    // The size is the parent's size times the anchor span, plus the size delta: 800 * 1 - 100 =
    // 700 and 600 * 1 - 50 = 550. The rect then starts at minus pivot times size, (-350, -275).
    EXPECT_EQ(t.panel->size(), (Vector2{700, 550}));
    EXPECT_EQ(t.panel->rect(), (Rect{-350, -275, 700, 550}));
    EXPECT_EQ(t.panel->localPosition(), (Vector3{10, 20, 0}));
    // Offsets run from an anchor to the matching corner of the rect. The minimum is the anchored
    // position minus pivot times size delta, 10 + 50 = 60 and 20 + 25 = 45; the maximum adds the
    // size delta to that, 60 - 100 = -40 and 45 - 50 = -5.
    EXPECT_EQ(t.panel->offsetMin(), (Vector2{60, 45}));
    EXPECT_EQ(t.panel->offsetMax(), (Vector2{-40, -5}));
    // The local position is measured from the parent's pivot, not its corner: the panel's
    // lower-left is (-350, -275), and the anchored (5, 5) is added to it.
    EXPECT_EQ(t.label->localPosition(), (Vector3{-345, -270, 0}));
    // The root's top-right is (400, 300) from its pivot, less 5 on each axis. A pivot of (1, 1)
    // makes the badge's own rect extend to the negative side.
    EXPECT_EQ(t.badge->localPosition(), (Vector3{395, 295, 0}));
    EXPECT_EQ(t.badge->rect(), (Rect{-50, -40, 50, 40}));

    const auto corners = t.panel->GetWorldCorners();
    EXPECT_EQ(corners[0], (Vector3{60, 45, 0}));    // bottom-left
    EXPECT_EQ(corners[1], (Vector3{60, 595, 0}));   // top-left
    EXPECT_EQ(corners[2], (Vector3{760, 595, 0}));  // top-right
    EXPECT_EQ(corners[3], (Vector3{760, 45, 0}));   // bottom-right
}

TEST(RectTransform, CornersFollowParentScale) {
    Tree t;
    t.root->SetLocalScale({2, 2, 1});
    const auto corners = t.badge->GetWorldCorners();
    // The badge's lower-left is (395 - 50, 295 - 40) = (345, 255) in the root's space. The scale
    // applies to that offset but not to the root's own position.
    EXPECT_EQ(corners[0], (Vector3{400 + 2 * 345, 300 + 2 * 255, 0}));
    EXPECT_EQ(corners[2], (Vector3{400 + 2 * 395, 300 + 2 * 295, 0}));
}

TEST(RectTransform, OffsetsMoveOneEdgeOnly) {
    Tree t;
    // The opposite edges must stay put, so both size delta and anchored position change. The new
    // delta is offsetMax - offsetMin = (-40, -5), and the anchored position is offsetMin plus half
    // of it, (-20, -2.5).
    t.panel->SetOffsetMin({0, 0});
    EXPECT_EQ(t.panel->sizeDelta(), (Vector2{-40, -5}));
    EXPECT_EQ(t.panel->anchoredPosition(), (Vector2{-20, -2.5f}));
    EXPECT_EQ(t.panel->offsetMax(), (Vector2{-40, -5}));
    EXPECT_EQ(t.panel->GetWorldCorners()[0], (Vector3{0, 0, 0}));

    t.panel->SetOffsetMax({0, 0});
    EXPECT_EQ(t.panel->sizeDelta(), (Vector2{0, 0}));
    EXPECT_EQ(t.panel->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(t.panel->rect(), (Rect{-400, -300, 800, 600}));
    // The label stays at its anchored place in the panel's lower-left corner.
    EXPECT_EQ(t.label->anchoredPosition(), (Vector2{5, 5}));
    EXPECT_EQ(t.label->localPosition(), (Vector3{-395, -295, 0}));
}

TEST(RectTransform, ParentResizeReplacesChildrenAndTellsResizedOnesAtOnce) {
    Tree t;
    t.heard.clear();
    t.root->SetSizeDelta({1000, 600});
    // The parent is told before its child. The label and the badge have coinciding anchors, so the
    // parent's size does not enter into theirs and they are moved without being told.
    EXPECT_EQ(t.heard, (std::vector<std::string>{"root", "panel"}));
    EXPECT_EQ(t.panel->size(), (Vector2{900, 550}));
    EXPECT_EQ(t.panel->anchoredPosition(), (Vector2{10, 20}));
    EXPECT_EQ(t.badge->anchoredPosition(), (Vector2{-5, -5}));
    // The root's right edge is now 500 from its pivot, so the badge sits at 500 - 5 = 495. The
    // panel's left edge is at -450, which puts the label at -445.
    EXPECT_EQ(t.badge->localPosition(), (Vector3{495, 295, 0}));
    EXPECT_EQ(t.label->localPosition(), (Vector3{-445, -270, 0}));

    // Moving or re-pivoting keeps the size: nobody hears.
    t.heard.clear();
    t.root->SetAnchoredPosition({1, 1});
    t.badge->SetPivot({0, 0});
    EXPECT_TRUE(t.heard.empty());
    // A new pivot keeps the position and shifts the rect around it: the badge now extends right
    // and up from (495, 295), where before it extended left and down.
    EXPECT_EQ(t.badge->localPosition(), (Vector3{495, 295, 0}));
    EXPECT_EQ(t.badge->rect(), (Rect{0, 0, 50, 40}));

    // A disabled behaviour does not hear; the same size again is no change.
    t.panel->gameObject()->GetComponent<SizeListener>()->SetEnabled(false);
    t.root->SetSizeDelta({1000, 700});
    t.root->SetSizeDelta({1000, 700});
    // The panel did grow in height with the root, so only its disabled listener keeps it off the
    // list.
    EXPECT_EQ(t.heard, (std::vector<std::string>{"root"}));
}

// One placement ends where the four setters in turn end, the rects below kept at their anchored
// places, and a size change is heard once (the setters in turn may tell it at each step).
TEST(RectTransform, PlacementInOneEditMatchesTheSettersInTurn) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, sizeDelta, anchored;
        std::vector<std::string> heard;
    };
    // Expected sizes follow from the 800 x 600 root. The first case has coinciding anchors, so the
    // panel becomes exactly 300 x 200. The last spans 0.75 of the root each way, giving 600 + 10
    // by 450 + 10. Moving alone leaves 700 x 550, so nobody is told.
    const Case cases[] = {
        {"stretched to corner, resized, moved", {0, 1}, {0, 1}, {300, 200}, {160, -110}, {"panel"}},
        {"anchors changed, same size", {0, 0}, {1, 1}, {-100, -50}, {10, 20}, {}},
        {"moved only", {0, 0}, {1, 1}, {-100, -50}, {-30, 7.5f}, {}},
        {"stretched further", {0.25f, 0}, {1, 0.75f}, {10, 10}, {3, 4}, {"panel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This tree must be finished with before the second is built, because building the second
        // redirects the listeners to its own list.
        Tree inTurn;
        inTurn.panel->SetAnchorMin(c.anchorMin);
        inTurn.panel->SetAnchorMax(c.anchorMax);
        inTurn.panel->SetSizeDelta(c.sizeDelta);
        inTurn.panel->SetAnchoredPosition(c.anchored);
        Tree t;
        t.heard.clear();
        t.panel->SetPlacement(c.anchorMin, c.anchorMax, c.sizeDelta, c.anchored);
        EXPECT_EQ(t.heard, c.heard);
        // The label is compared as well, since its local position depends on the panel's new size.
        for (auto [a, b] : {std::pair{t.panel, inTurn.panel}, std::pair{t.label, inTurn.label}}) {
            EXPECT_EQ(a->anchorMin(), b->anchorMin());
            EXPECT_EQ(a->anchorMax(), b->anchorMax());
            EXPECT_EQ(a->sizeDelta(), b->sizeDelta());
            EXPECT_EQ(a->localPosition(), b->localPosition());
            EXPECT_EQ(a->rect(), b->rect());
        }
        EXPECT_EQ(t.label->anchoredPosition(), (Vector2{5, 5}));
    }
}

TEST(RectTransform, LocalPositionAndAnchoredPositionNeverDisagree) {
    Tree t;
    t.badge->SetLocalPosition({300, 200, 7});
    // The badge's anchors are at (400, 300) in the root's space, so 300 - 400 and 200 - 300 give
    // -100 each; z has no anchor and passes through.
    EXPECT_EQ(t.badge->anchoredPosition3D(), (Vector3{-100, -100, 7}));
    t.badge->SetPosition({400, 300, 0});  // the root's centre
    EXPECT_EQ(t.badge->anchoredPosition(), (Vector2{-400, -300}));
    // Moved under the panel (world pose kept), it is anchored in the panel's rect.
    t.badge->SetParent(t.panel, true);
    // The badge stays at world (400, 300) while the panel's pivot is at (410, 320), hence (-10,
    // -20). From the panel's top-right anchor at (350, 275) that is (-360, -295).
    EXPECT_EQ(t.badge->localPosition(), (Vector3{-10, -20, 0}));
    EXPECT_EQ(t.badge->anchoredPosition(), (Vector2{-360, -295}));
    // Under a plain transform the anchors point at its origin.
    auto* plain = GameObject::Create("plain", t.root);
    // Without keeping the world pose, the local position (-345, -270) is what survives; the
    // anchored position is worked out again and no longer reads (5, 5).
    t.label->SetParent(plain->transform(), false);
    EXPECT_EQ(t.label->anchoredPosition(), (Vector2{-345, -270}));
    EXPECT_EQ(t.label->size(), (Vector2{100, 30}));
}

TEST(RectTransform, UpgradedTransformStartsWithTheEngineDefaults) {
    TestWorld world;
    auto* holder = GameObject::Create("holder");
    holder->transform()->SetLocalPosition({3, 4, 5});
    auto* rect = holder->UpgradeTransform<RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The upgrade carries the old local position over, z included, and the default centred pivot
    // puts the 100 x 100 rect at -50.
    EXPECT_EQ(rect->anchoredPosition3D(), (Vector3{3, 4, 5}));
    EXPECT_EQ(rect->sizeDelta(), (Vector2{100, 100}));
    EXPECT_EQ(rect->rect(), (Rect{-50, -50, 100, 100}));
    auto* copy = Object::Instantiate(holder);
    // The copy must get the upgraded kind of transform, not a plain one.
    EXPECT_NE(dynamic_cast<RectTransform*>(copy->transform()), nullptr);
}

// Sizes and world corners are kept between reads; every way the inputs change must show at once.
TEST(RectTransform, KeptSizesAndCornersFollowEveryChange) {
    Tree t;
    auto corner = [&] { return t.label->GetWorldCorners()[0]; };
    // Checks the kept corner against both a hand-worked value and a fresh transform of the same
    // point, so a stale corner fails even if the tree itself is right.
    auto expectCorner = [&](float x, float y) {
        const Vector3 c = corner();
        EXPECT_FLOAT_EQ(c.x, x);
        EXPECT_FLOAT_EQ(c.y, y);
        // The same point the uncached walk gives.
        const Rect r = t.label->rect();
        const Vector3 walked = t.label->TransformPoint({r.xMin(), r.yMin(), 0});
        EXPECT_FLOAT_EQ(c.x, walked.x);
        EXPECT_FLOAT_EQ(c.y, walked.y);
    };
    expectCorner(65, 50);  // the panel's lower-left (60, 45) plus (5, 5)
    t.root->SetLocalPosition({500, 300, 0});
    expectCorner(165, 50);
    t.root->transform()->SetLocalScale({2, 1, 1});
    // The label is -335 from the root along x (10 - 345), so doubling gives 500 - 670 = -170,
    // while y is unscaled.
    expectCorner(-170, 50);
    t.root->SetLocalScale({1, 1, 1});
    t.panel->SetLocalRotation(Quaternion::Euler(0, 0, 180));  // a rotated chain is walked
    // The half turn flips the label's (-345, -270) about the panel's pivot at world (510, 320),
    // giving (855, 590).
    expectCorner(855, 590);
    t.panel->SetLocalRotation({});
    t.root->SetSizeDelta({1000, 700});  // the edit keeps what it works out for the rects below
    // The panel is now 900 x 650 about (510, 320), so its lower-left is (60, -5) and the label
    // starts 5 further on each axis.
    expectCorner(65, 0);
    EXPECT_EQ(t.label->size(), (Vector2{100, 30}));
    EXPECT_EQ(t.panel->size(), (Vector2{900, 650}));
    // A new parent of another size, and a plain parent upgraded to a rect.
    RectTransform* other = MakeRect("other", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0, 0});
    t.panel->SetParent(other, false);
    // The same size delta is applied to the new parent: 200 - 100 by 100 - 50. Under a plain
    // parent nothing is left but the delta, so the size goes negative rather than being clamped to
    // zero.
    EXPECT_EQ(t.panel->size(), (Vector2{100, 50}));
    GameObject* plain = GameObject::Create("plain");
    t.panel->SetParent(plain->transform(), false);
    EXPECT_EQ(t.panel->size(), (Vector2{-100, -50}));  // an empty parent rect
    auto* upgraded = plain->UpgradeTransform<RectTransform>();
    upgraded->SetSizeDelta({300, 300});
    // The upgrade must reach children that were already attached: 300 - 100 by 300 - 50.
    EXPECT_EQ(t.panel->size(), (Vector2{200, 250}));
    EXPECT_EQ(t.label->size(), (Vector2{100, 30}));
}

TEST(RectTransformUtility, OverlayScreenPointsAreWorldPoints) {
    Tree t;
    struct Case {
        Vector2 screen;
        Vector2 local;
        bool inside;
    };
    // Local points are measured from the panel's pivot at (410, 320). The conversion succeeds
    // outside the rect too; only the contains test looks at the edges.
    const Case cases[] = {
        {{410, 320}, {0, 0}, true},
        {{60, 45}, {-350, -275}, true},   // the minimum corner is inside
        {{760, 45}, {350, -275}, false},  // the maximum edge is outside
        {{59, 100}, {-351, -220}, false},
    };
    for (const Case& c : cases) {
        Vector2 local;
        ASSERT_TRUE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(t.panel, c.screen, nullptr, local));
        EXPECT_EQ(local, c.local) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(t.panel, c.screen, nullptr), c.inside);
    }
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(nullptr, {1, 2, 3}), (Vector2{1, 2}));
}

TEST(RectTransformUtility, OrthographicCameraOfHalfScreenHeight) {
    Tree t;  // the screen is 720 x 1280
    t.root->SetLocalPosition({0, 0, 0});
    auto* cameraObject = GameObject::Create("camera");
    cameraObject->transform()->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    // Half of the 1280 pixel height makes one world unit one pixel, so screen = world + (360, 640)
    // and the panel's pivot at (10, 20) appears at (370, 660).
    camera->orthographicSize = 640;
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(camera, {10, 20, 0}), (Vector2{370, 660}));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(t.panel, {370, 660}, camera, local));
    EXPECT_EQ(local, (Vector2{0, 0}));
    // The badge covers x from 345 to 395 and y from 255 to 295, and its maximum edge is excluded:
    // 394 hits and 395 misses.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(t.badge, {360 + 394, 640 + 294}, camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(t.badge, {360 + 395, 640 + 294}, camera));
    // A rect behind the camera is not hit.
    t.root->SetLocalPosition({0, 0, -20});
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(t.panel, {370, 660}, camera, local));
}

TEST(Camera, MainIsTheFirstEnabledOneTaggedMainCamera) {
    TestWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* untagged = GameObject::Create("untagged")->AddComponent<Camera>();
    auto* first = GameObject::Create("first")->AddComponent<Camera>();
    auto* second = GameObject::Create("second")->AddComponent<Camera>();
    first->gameObject()->SetTag("MainCamera");
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    // A disabled camera and one on an inactive object are both passed over, and the untagged
    // camera is never used as a fallback.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_NE(untagged, nullptr);
}

TEST(RectTransformUtility, PerspectiveCameraAndPlanesEdgeOn) {
    Tree t;
    t.root->SetLocalPosition({0, 0, 0});
    auto* cameraObject = GameObject::Create("camera");
    cameraObject->transform()->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 90;
    const Vector2 screen = RectTransformUtility::WorldToScreenPoint(camera, {0, 5, 0});
    EXPECT_FLOAT_EQ(screen.x, 360);
    // At 90 degrees and distance 10 the view reaches 10 * tan(45) = 10 units up, so y = 5 is
    // halfway up the upper half: 640 + 320 = 960. The reverse conversion below must return to the
    // same point.
    EXPECT_FLOAT_EQ(screen.y, 960);
    Vector3 world;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(t.root, {360, 960}, camera, world));
    EXPECT_NEAR(world.x, 0, 1e-4);
    EXPECT_NEAR(world.y, 5, 1e-4);
    EXPECT_NEAR(world.z, 0, 1e-4);

    // Turned edge-on to the overlay's view, the rect's plane is never crossed.
    t.root->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Vector2 local;
    // The overlay looks along z, and the quarter turn about y leaves the rect's plane parallel to
    // that. A null rect also gives false.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(t.root, {1, 1}, nullptr, local));
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {1, 1}, nullptr, local));
}

}  // namespace
