/*
 * Checks a sprite's mesh, first the quad it derives from its rect and then the result of
 * overriding it. An override is applied whole or refused whole: a refusal logs an error and leaves
 * vertices, triangles and the override count as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/core/LogCapture.h"

using namespace Engine;

namespace {

Sprite Quad(float width, float height) {
    SpriteData data;
    data.rect[0] = 32;  // the rect's place in its texture does not enter its mesh
    data.rect[1] = 16;
    data.rect[2] = width;
    data.rect[3] = height;
    return Sprite("red", data);
}

TEST(SpriteGeometry, StartsAsItsRectsQuad) {
    const Sprite sprite = Quad(8, 4);
    // Corners are relative to the rect, starting at its origin and going up, across and down. The
    // two triangles share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(sprite.vertices(), (std::vector<Vector2>{{0, 0}, {0, 4}, {8, 4}, {8, 0}}));
    EXPECT_EQ(sprite.triangles(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(sprite.geometryOverrides(), 0);
}

TEST(SpriteGeometry, AnOverrideInsideTheRectReplacesTheMeshAndBadOnesAreRefused) {
    struct Case {
        const char* what;
        std::vector<Vector2> vertices;
        std::vector<uint16_t> triangles;
        const char* refusal;  // null: applied
    };
    const float nan = std::nanf("");
    // Vertices must lie within 0 to 8 and 0 to 4, edges included. NaN has its own case because
    // every ordered comparison with it is false, so a test for "too small or too large" alone
    // would let it pass. With three vertices the highest valid index is 2, so 3 is refused.
    const Case cases[] = {
        {"a triangle on the rect's edges", {{0, 0}, {8, 4}, {8, 0}}, {0, 1, 2}, nullptr},
        {"a vertex past the right edge", {{0, 0}, {8.5f, 4}, {8, 0}}, {0, 1, 2}, "outside the rect"},
        {"a vertex below the rect", {{0, -1}, {8, 4}, {8, 0}}, {0, 1, 2}, "outside the rect"},
        {"a NaN vertex", {{0, 0}, {nan, 4}, {8, 0}}, {0, 1, 2}, "outside the rect"},
        {"no triangle", {{0, 0}, {8, 4}, {8, 0}}, {}, "multiple of three"},
        {"four indices", {{0, 0}, {8, 4}, {8, 0}}, {0, 1, 2, 0}, "multiple of three"},
        {"an index past the vertices", {{0, 0}, {8, 4}, {8, 0}}, {0, 1, 3}, "names no vertex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Sprite sprite = Quad(8, 4);
        // Held as a copy, so the later comparison is not the sprite's mesh against itself.
        const auto before = sprite.vertices();
        const bool applied = sprite.OverrideGeometry(c.vertices, c.triangles);
        EXPECT_EQ(applied, c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.refusal));
            EXPECT_EQ(sprite.vertices(), before);
            EXPECT_EQ(sprite.triangles().size(), 6u);
            EXPECT_EQ(sprite.geometryOverrides(), 0);
        } else {
            EXPECT_EQ(log.entries().size(), 0u);
            EXPECT_EQ(sprite.vertices(), c.vertices);
            EXPECT_EQ(sprite.triangles(), c.triangles);
            EXPECT_EQ(sprite.geometryOverrides(), 1);
        }
    }
}

}  // namespace
