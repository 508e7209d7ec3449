/*
 * Verifies the geometry that image components generate from their settings, and the size they take
 * from a sprite or texture. Each component is placed on a canvas of its own, configured, and built
 * by a Tick; a helper then reduces its four vertices to two opposite corners and a uv. Native size
 * is different: it changes the rect directly and is checked before any Tick. The sprite renderer
 * at the end is only checked for stored values and for copying.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"

using namespace Engine;

namespace {

// Elements 2 and 3 of the rect are its width and height; the position keeps its default.
std::shared_ptr<Sprite> SpriteOf(float width, float height) {
    SpriteData data;
    data.rect[2] = width;
    data.rect[3] = height;
    return std::make_shared<Sprite>("icon", data);
}

// The pivot decides where the rect lies in local coordinates, and with it the expected vertex
// positions: 200 wide spans -100..100 with the pivot at 0.5, and 0..200 with the pivot at 0.
template <class T>
T* OnCanvas(Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    auto* canvas = GameObject::Create("uiroot")->AddComponent<Canvas>();
    GameObject* object = GameObject::CreateWith<RectTransform>("image", canvas->transform());
    auto* rect = static_cast<RectTransform*>(object->transform());
    rect->SetSizeDelta(size);
    rect->SetPivot(pivot);
    return object->AddComponent<T>();
}

// The quad's corners as (x min, y min, x max, y max) and the uv of the top-right corner.
struct Quad {
    float x0, y0, x1, y1, u1, v1;
};

// GoogleTest's fatal assertions need a void function, so a wrong vertex count is reported and
// zeros are returned instead of reading past the end. Vertex 0 is the lower left corner, vertex 2
// the upper right.
Quad QuadOf(const Graphic& g) {
    const auto& v = g.mesh().vertices;
    EXPECT_EQ(v.size(), 4u);
    if (v.size() != 4) return {};
    return {v[0].position.x, v[0].position.y, v[2].position.x, v[2].position.y, v[2].uv0.x, v[2].uv0.y};
}

TEST(Image, MeshFollowsAspectAndFill) {
    struct Case {
        const char* name;
        Vector2 size, pivot;
        Vector2 sprite;
        bool preserve;
        Image::Type type;
        float fill;
        Quad want;
    };
    // With the aspect kept, a 100 x 50 sprite in a 100 x 200 rect is limited by the width and
    // becomes 100 x 50, centred at y -25..25. A 50 x 100 sprite in 200 x 100 is limited by the
    // height and stays 50 wide, starting at the left pivot. A fill of 0.4 cuts both the quad, 0.4
    // x 200 = 80, and its u, so the picture is cropped and not squeezed.
    const Case cases[] = {
        {"plain quad",
         {200, 100},
         {0.5f, 0.5f},
         {50, 50},
         false,
         Image::Type::Simple,
         1,
         {-100, -50, 100, 50, 1, 1}},
        {"wide sprite in a tall rect",
         {100, 200},
         {0.5f, 0.5f},
         {100, 50},
         true,
         Image::Type::Simple,
         1,
         {-50, -25, 50, 25, 1, 1}},
        {"tall sprite, pivot at the left",
         {200, 100},
         {0, 0.5f},
         {50, 100},
         true,
         Image::Type::Simple,
         1,
         {0, -50, 50, 50, 1, 1}},
        {"filled to 40 percent from the left",
         {200, 100},
         {0, 0},
         {10, 10},
         false,
         Image::Type::Filled,
         0.4f,
         {0, 0, 80, 100, 0.4f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto* image = OnCanvas<Image>(c.size, c.pivot);
        image->SetSprite(SpriteOf(c.sprite.x, c.sprite.y));
        image->SetPreserveAspect(c.preserve);
        image->SetType(c.type);
        image->SetFillAmount(c.fill);
        world.Tick();
        const Quad q = QuadOf(*image);
        EXPECT_FLOAT_EQ(q.x0, c.want.x0);
        EXPECT_FLOAT_EQ(q.y0, c.want.y0);
        EXPECT_FLOAT_EQ(q.x1, c.want.x1);
        EXPECT_FLOAT_EQ(q.y1, c.want.y1);
        EXPECT_FLOAT_EQ(q.u1, c.want.u1);
        EXPECT_FLOAT_EQ(q.v1, c.want.v1);
    }
    // An empty fill builds nothing; fill amounts are clamped; setting a sprite marks it dirty.
    TestWorld world;
    auto* image = OnCanvas<Image>({100, 100});
    image->SetType(Image::Type::Filled);
    image->SetFillAmount(-1);
    EXPECT_EQ(image->fillAmount(), 0);
    world.Tick();
    EXPECT_TRUE(image->mesh().vertices.empty());
    image->SetFillAmount(7);
    EXPECT_EQ(image->fillAmount(), 1);
    // Clears the dirty mark left by the fill change, so that the one seen below comes from the
    // sprite.
    world.Tick();
    image->SetSprite(SpriteOf(4, 4));
    EXPECT_TRUE(image->verticesDirty());
}

TEST(Image, NativeSizeIsTheSpriteOrTextureRect) {
    TestWorld world;
    auto* image = OnCanvas<Image>({300, 300});
    auto* rect = image->rectTransform();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});  // stretched: closed up by the native size
    image->SetNativeSize();      // no sprite: nothing
    EXPECT_EQ(rect->anchorMax(), (Vector2{1, 1}));
    image->SetSprite(SpriteOf(64, 32));
    image->SetNativeSize();
    EXPECT_EQ(rect->size(), (Vector2{64, 32}));
    // With both anchors in one point the size no longer depends on the parent.
    EXPECT_EQ(rect->anchorMax(), rect->anchorMin());

    auto* raw = OnCanvas<RawImage>({10, 10});
    raw->SetTexture(std::make_shared<Texture2D>("page", TextureData{256, 128}));
    // Half of 256 by a quarter of 128 gives the native size 128 x 32. The uv runs from 0.5 to 1
    // across and from 0 to 0.25 upwards.
    raw->SetUVRect({0.5f, 0, 0.5f, 0.25f});
    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->size(), (Vector2{128, 32}));
    world.Tick();
    const Quad q = QuadOf(*raw);
    EXPECT_FLOAT_EQ(q.u1, 1);
    EXPECT_FLOAT_EQ(q.v1, 0.25f);
    EXPECT_FLOAT_EQ(raw->mesh().vertices[0].uv0.x, 0.5f);
}

TEST(SpriteRenderer, HoldsSortingAndACopyKeepsIt) {
    TestWorld world;
    auto* renderer = GameObject::Create("fx")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sortingLayerName(), "Default");
    renderer->SetSortingOrder(203);
    renderer->SetSprite(SpriteOf(8, 8));
    // Given a component, Instantiate returns the matching component of the copy.
    auto* copy = Object::Instantiate(renderer);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sortingOrder(), 203);
    EXPECT_EQ(copy->sprite(), renderer->sprite());
}

}  // namespace
