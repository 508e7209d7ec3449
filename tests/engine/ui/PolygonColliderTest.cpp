/*
 * Checks point hits on a polygon collider: the shape test itself, where offset and transform put
 * the outline, and the states in which nothing is hit. Each test opens a TestWorld before creating
 * objects, makes colliders through ColliderOf and asks OverlapPoint about points given in world
 * space. Tables of points go through ExpectCases; single questions are asserted directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/PolygonCollider2D.h"

using namespace Engine;

namespace {

// Puts the collider on a new object of its own, so the pose, parent or active state one check
// changes can't reach another collider. The points come by value and are moved in, which lets
// callers reuse one const outline for several colliders.
PolygonCollider2D* ColliderOf(std::vector<Vector2> points, Vector2 offset = {}) {
    auto* collider = GameObject::Create("hit")->AddComponent<PolygonCollider2D>();
    collider->points = std::move(points);
    collider->offset = offset;
    return collider;
}

struct Case {
    Vector2 point;
    bool overlaps;
    const char* what;
};

// Uses EXPECT rather than ASSERT, so one wrong point doesn't hide the results of the points after
// it.
void ExpectCases(const PolygonCollider2D& collider, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // The trace lasts for one pass of the loop, so a failure prints only its own case's
        // description.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(collider.OverlapPoint(c.point), c.overlaps) << c.point.x << ", " << c.point.y;
    }
}

TEST(PolygonCollider2D, OutlineCountsAsInsideAndConcaveNotchesAsOutside) {
    TestWorld world;
    // An L: a 4 x 4 square missing its top-right 2 x 2 quarter, wound clockwise.
    auto* l = ColliderOf({{0, 0}, {0, 4}, {2, 4}, {2, 2}, {4, 2}, {4, 0}});
    // The outside points are picked to catch partial tests. The row y = 1 crosses the outline at x
    // = 0 and x = 4, so (5, 1) has two crossings on its left and none on its right. (4.5, 2) is
    // collinear with the notch's floor, which ends at x = 4, so lying on an edge's line isn't
    // enough to count as touching it.
    ExpectCases(*l, {
                        {{1, 1}, true, "inside the body"},
                        {{1, 3}, true, "inside the upright arm"},
                        {{3, 1}, true, "inside the lower arm"},
                        {{3, 3}, false, "in the missing quarter"},
                        {{2.5f, 2.5f}, false, "just inside the notch corner"},
                        {{5, 1}, false, "right of the shape on a row that crosses it"},
                        {{-1, 1}, false, "left of the shape"},
                        {{1, -0.5f}, false, "below"},
                        {{0, 2}, true, "on the left edge"},
                        {{3, 2}, true, "on the notch's floor edge"},
                        {{2, 3}, true, "on the notch's wall edge"},
                        {{4, 0}, true, "on a convex vertex"},
                        {{2, 2}, true, "on the reflex vertex"},
                        {{0, 4}, true, "on the top-left vertex"},
                        {{2, 1}, true, "on a row through the reflex vertex, inside"},
                        {{4.5f, 2}, false, "on the line of an edge, past its end"},
                        {{0, 4.5f}, false, "on the line of the left edge, past the top"},
                    });

    // The same outline wound the other way answers the same.
    auto* reversed = ColliderOf({{4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}, {0, 0}});
    ExpectCases(*reversed,
                {{{1, 3}, true, "arm"}, {{3, 3}, false, "notch"}, {{2, 2}, true, "reflex vertex"}});
}

TEST(PolygonCollider2D, OffsetAndTheObjectsPosePlaceTheOutline) {
    TestWorld world;
    // The four corners of a 100 x 50 rect around its centre, as an image's hit area starts.
    const std::vector<Vector2> rect = {{50, 25}, {50, -25}, {-50, -25}, {-50, 25}};
    // The offset shifts the span in x from -50..50 to -40..60. So 55 hits only with the offset,
    // and -45 would hit only without it.
    auto* moved = ColliderOf(rect, {10, 0});
    ExpectCases(*moved, {
                            {{55, 0}, true, "inside only because of the offset"},
                            {{60, 25}, true, "the moved corner"},
                            {{-45, 0}, false, "left of the moved rect"},
                        });

    auto* placed = ColliderOf(rect);
    // The outline is scaled, then rotated, then moved. The corner (50, -25) becomes (100, -25),
    // turns to (25, 100) and lands on (225, 200), one of the points checked below. The z of 7
    // plays no part in the 2D answer.
    placed->transform()->SetPosition({200, 100, 7});
    placed->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    placed->transform()->SetLocalScale({2, 1, 1});
    // Scaled to 200 x 50, then turned upright: 50 wide and 200 tall around (200, 100).
    ExpectCases(*placed, {
                             {{200, 100}, true, "the centre"},
                             {{210, 190}, true, "near the top, inside"},
                             {{225, 200}, true, "the turned corner"},
                             {{260, 100}, false, "where the unturned rect would reach"},
                             {{200, 201}, false, "just above the top"},
                         });

    // Under a parent the parent's pose applies too.
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({-1000, 0, 0});
    // Passing true keeps the world pose, so the collider stays at x = 200 and its local x becomes
    // 1200. Moving the parent back to 0 then carries it to x = 1200.
    placed->transform()->SetParent(parent->transform(), true);
    EXPECT_TRUE(placed->OverlapPoint({200, 100}));
    parent->transform()->SetPosition({0, 0, 0});
    EXPECT_FALSE(placed->OverlapPoint({200, 100}));
    EXPECT_TRUE(placed->OverlapPoint({1200, 100}));
}

TEST(PolygonCollider2D, NoAreaOrNotActingHitsNothing) {
    TestWorld world;
    const std::vector<Vector2> square = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    EXPECT_FALSE(ColliderOf({})->OverlapPoint({0, 0}));
    EXPECT_FALSE(ColliderOf({{0, 0}, {2, 2}})->OverlapPoint({1, 1}));
    // The three points are collinear and (1, 1) is one of them. Having no area outweighs the rule
    // that the outline counts as inside.
    EXPECT_FALSE(ColliderOf({{0, 0}, {1, 1}, {2, 2}})->OverlapPoint({1, 1}));

    auto* flat = ColliderOf(square);
    // A zero x scale squashes the square onto the segment x = 0, y = 0..2. (0, 1) lies on that
    // segment and still must not hit.
    flat->transform()->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(flat->OverlapPoint({0, 1}));

    auto* disabled = ColliderOf(square);
    // Establishes that the same point hits while the collider is enabled, so the miss below can
    // only come from disabling it.
    ASSERT_TRUE(disabled->OverlapPoint({1, 1}));
    disabled->SetEnabled(false);
    EXPECT_FALSE(disabled->OverlapPoint({1, 1}));

    auto* hidden = ColliderOf(square);
    // Only the object is switched off here; the collider's own enabled flag is left alone.
    hidden->gameObject()->SetActive(false);
    EXPECT_FALSE(hidden->OverlapPoint({1, 1}));

    // A copy of the object carries the outline.
    auto* copy = Object::Instantiate(ColliderOf(square, {5, 5}));
    ASSERT_TRUE(copy);
    // With offset (5, 5) the copied square covers 5..7 on both axes. A copy that lost its offset
    // would fail both checks, since (1, 1) lies in the unmoved square.
    EXPECT_TRUE(copy->OverlapPoint({6, 6}));
    EXPECT_FALSE(copy->OverlapPoint({1, 1}));
}

}  // namespace
