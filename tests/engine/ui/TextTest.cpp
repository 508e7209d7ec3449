/*
 * Checks how a text turns characters into a mesh and when it asks to be redrawn. Each test builds
 * a fresh Scene, adds a text under its canvas and moves the world on by ticks. A tick rebuilds a
 * dirty mesh and leaves it clean, so a test has to tick before it can see the effect of a later
 * change. Mesh positions and preferred sizes are in canvas units.
 */
#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

struct Scene {
    // Members initialise in declaration order, so the world exists before the canvas object is
    // created.
    TestWorld world;
    Canvas* canvas = GameObject::Create("uiroot")->AddComponent<Canvas>();

    template <class T = Text>
    T* AddText(Vector2 size, const char* value) {
        auto* object = GameObject::CreateWith<RectTransform>("text", canvas->transform());
        static_cast<RectTransform*>(object->transform())->SetSizeDelta(size);
        T* text = object->AddComponent<T>();
        text->SetFontSize(20);
        text->SetText(value);
        return text;
    }
};

std::vector<float> Xs(const Mesh& mesh) {
    std::vector<float> out;
    for (const UIVertex& v : mesh.vertices) out.push_back(v.position.x);
    return out;
}

TEST(Text, MeshIsTheGeneratorsQuadsInUnits) {
    Scene s;
    s.canvas->SetScaleFactor(2);
    Text* text = s.AddText({100, 40}, "ab");
    s.world.Tick();
    EXPECT_EQ(text->pixelsPerUnit(), 2);
    EXPECT_EQ(text->cachedTextGenerator().vertexCount(), 8);
    // At scale 2 the 100-unit box is 200 pixels wide: its left edge is -100 in pixels and -50 in
    // units.
    EXPECT_EQ(text->cachedTextGenerator().verts()[0].position.x, -100);  // pixels
    EXPECT_EQ(Xs(text->mesh()), (std::vector<float>{-50, -40, -40, -50, -40, -30, -30, -40}));
    EXPECT_EQ(text->mesh().vertices[0].position.y, 20);
    EXPECT_EQ(text->mesh().vertices[2].position.y, 0);
    EXPECT_EQ(text->mesh().indices.size(), 12u);

    text->SetFont(nullptr);
    s.world.Tick();
    EXPECT_TRUE(text->mesh().vertices.empty());
    EXPECT_EQ(text->preferredWidth(), 0);
}

TEST(Text, PixelPerfectCanvasShiftsTheMeshToTheGrid) {
    Scene s;
    Text* text = s.AddText({101, 40}, "a");
    s.world.Tick();
    EXPECT_EQ(text->mesh().vertices[0].position.x, -50.5f);
    s.canvas->SetPixelPerfect(true);
    text->SetVerticesDirty();
    s.world.Tick();
    // The left edge at -50.5 snaps to -51 and the right one follows by the same -0.5, so the glyph
    // stays 10 wide.
    EXPECT_EQ(Xs(text->mesh()), (std::vector<float>{-51, -41, -41, -51}));
}

TEST(Text, PreferredSizesAndSettings) {
    Scene s;
    s.canvas->SetScaleFactor(2);
    Text* text = s.AddText({30, 100}, "aa bb");
    text->SetLineSpacing(2);
    EXPECT_EQ(text->preferredWidth(), 45);   // unwrapped
    // "aa " takes 25 of the 30 units and another b would need 35, so the text wraps; one pitch of
    // 40 plus a last line of 20 gives 60.
    EXPECT_EQ(text->preferredHeight(), 60);  // "aa " and "bb" at a pitch of 40
    EXPECT_EQ(text->minWidth(), 0);
    EXPECT_EQ(text->flexibleHeight(), -1);
    const TextGenerationSettings settings = text->GetGenerationSettings({30, 100});
    EXPECT_EQ(settings.scaleFactor, 2);
    EXPECT_EQ(settings.fontSize, 20);
    EXPECT_EQ(settings.lineSpacing, 2);
    EXPECT_EQ(settings.pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(settings.font, Font::Default());
}

// A text that is told of a font texture rebuild while it builds its mesh, as a text that lays out
// extra strings does.
struct RebuildingText : Text {
    void OnPopulateMesh(VertexHelper& vh) override {
        disableFontTextureRebuiltCallback_ = true;
        // Without the flag this call would mark the vertices dirty, as the test below shows once
        // the flag is down.
        FontTextureChanged();
        disableFontTextureRebuiltCallback_ = false;
        Text::OnPopulateMesh(vh);
    }
};

TEST(Text, FontTextureRebuildsAreIgnoredWhileTheTextDraws) {
    Scene s;
    auto* text = s.AddText<RebuildingText>({100, 40}, "a");
    s.world.Tick();
    EXPECT_FALSE(text->verticesDirty());
    text->FontTextureChanged();
    EXPECT_TRUE(text->verticesDirty());
}

TEST(Outline, ChangesRedrawTheGraphic) {
    Scene s;
    Text* text = s.AddText({100, 40}, "a");
    auto* outline = text->gameObject()->AddComponent<Outline>();
    s.world.Tick();
    EXPECT_EQ(outline->effectColor(), (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(outline->effectDistance(), (Vector2{1, -1}));
    outline->SetEnabled(false);
    EXPECT_TRUE(text->verticesDirty());
    // Cleans the mesh again, so the next check sees the colour change alone, which redraws even
    // though the outline is disabled.
    s.world.Tick();
    outline->SetEffectColor({1, 0, 0, 1});
    EXPECT_TRUE(text->verticesDirty());
}

}  // namespace
