/*
 * Covers two sides of a UI graphic: when its mesh is rebuilt and which canvas lists it for
 * raycasts. Setters mark a graphic dirty, and the Tick that follows builds the mesh, provided the
 * graphic is enabled and stands under a canvas. The registry, by contrast, is read straight after
 * changes to hierarchy, activity or flags, mostly without a Tick in between. Small helpers create
 * the objects and turn lists of graphics into names, so that order can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

// Creating the object with a RectTransform is what makes the static_cast in GraphicAt valid; a
// null parent puts it at the top of the hierarchy.
GameObject* UiObject(const char* name, Transform* parent) {
    return GameObject::CreateWith<RectTransform>(name, parent);
}

Graphic* GraphicAt(const char* name, Transform* parent, Vector2 size = {100, 100}) {
    auto* object = UiObject(name, parent);
    static_cast<RectTransform*>(object->transform())->SetSizeDelta(size);
    return object->AddComponent<Graphic>();
}

// Keeps the order of the input, since the registry tests compare draw order as well as membership.
std::vector<std::string> Names(const std::vector<Graphic*>& graphics) {
    std::vector<std::string> out;
    for (const Graphic* g : graphics) out.push_back(g->gameObject()->name());
    return out;
}

// Two quads side by side: a populate hook of a subclass.
struct TwinQuad : Graphic {
    // Emits quads 5 wide at x 0 and x 10, corners running lower left, upper left, upper right,
    // lower right. That makes eight vertices, and the second quad starts at vertex 4 with position
    // (10, 0, 0).
    void OnPopulateMesh(VertexHelper& vh) override {
        for (float x : {0.0f, 10.0f}) {
            vh.AddUIVertexQuad({{{{x, 0, 0}, color(), {}, {}},
                                 {{x, 5, 0}, color(), {}, {}},
                                 {{x + 5, 5, 0}, color(), {}, {}},
                                 {{x + 5, 0, 0}, color(), {}, {}}}});
        }
    }
};

// Changes a graphic's colour in LateUpdate, before the Layout phase of the same frame.
struct LateTint : MonoBehaviour {
    // LateUpdate uses this without a null check, so it must be set before the next Tick.
    Graphic* target = nullptr;
    void LateUpdate() override { target->SetColor({0, 0, 1, 1}); }
};

TEST(Graphic, MeshIsBuiltInTheLayoutPhase) {
    TestWorld world;
    auto* canvas = GameObject::Create("uiroot")->AddComponent<Canvas>();
    Graphic* graphic = GraphicAt("quad", canvas->transform(), {40, 20});
    graphic->SetColor({1, 0, 0, 0.5f});
    // Setting size and colour only marks the graphic; no vertex exists until the frame reaches its
    // Layout phase.
    EXPECT_TRUE(graphic->verticesDirty());
    EXPECT_TRUE(graphic->mesh().vertices.empty());

    world.Tick();
    EXPECT_FALSE(graphic->verticesDirty());
    EXPECT_FALSE(graphic->materialDirty());
    const Color red{1, 0, 0, 0.5f};
    // A 40 x 20 rect around a centred pivot spans x -20..20 and y -10..10, and the uv runs from 0
    // to 1 along both sides.
    const std::vector<UIVertex> expected{
        {{-20, -10, 0}, red, {0, 0}, {}},
        {{-20, 10, 0}, red, {0, 1}, {}},
        {{20, 10, 0}, red, {1, 1}, {}},
        {{20, -10, 0}, red, {1, 0}, {}},
    };
    EXPECT_EQ(graphic->mesh().vertices, expected);
    EXPECT_EQ(graphic->mesh().indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));

    // A size change and a colour set in LateUpdate are both in this frame's mesh.
    graphic->rectTransform()->SetSizeDelta({10, 10});
    graphic->gameObject()->AddComponent<LateTint>()->target = graphic;
    world.Tick();
    // Vertex 2 is the upper right corner, half of the new 10 x 10 size away from the pivot.
    EXPECT_EQ(graphic->mesh().vertices[2].position, (Vector3{5, 5, 0}));
    EXPECT_EQ(graphic->mesh().vertices[2].color, (Color{0, 0, 1, 1}));
}

TEST(Graphic, PopulateHookAndGraphicsOutsideCanvases) {
    TestWorld world;
    auto* canvas = GameObject::Create("uiroot")->AddComponent<Canvas>();
    auto* twin = UiObject("twin", canvas->transform())->AddComponent<TwinQuad>();
    Graphic* loose = GraphicAt("loose", nullptr);
    world.Tick();
    ASSERT_EQ(twin->mesh().vertices.size(), 8u);
    EXPECT_EQ(twin->mesh().vertices[4].position, (Vector3{10, 0, 0}));
    // The second quad repeats the index pattern of the first, shifted by the four vertices before
    // it: 0, 1, 2 becomes 4, 5, 6.
    EXPECT_EQ(twin->mesh().indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    // Without a canvas nothing rebuilds it; moved under one, it is built there.
    EXPECT_EQ(loose->canvas(), nullptr);
    EXPECT_TRUE(loose->mesh().vertices.empty());
    loose->transform()->SetParent(canvas->transform());
    // The canvas is known as soon as the parent changes, while the mesh waits for the next Tick.
    EXPECT_EQ(loose->canvas(), canvas);
    world.Tick();
    EXPECT_EQ(loose->mesh().vertices.size(), 4u);
    // Disabled before the Layout phase, it stays dirty and is built once enabled again.
    loose->SetColor({0, 1, 0, 1});
    loose->SetEnabled(false);
    world.Tick();
    EXPECT_TRUE(loose->verticesDirty());
    loose->SetEnabled(true);
    world.Tick();
    EXPECT_FALSE(loose->verticesDirty());
    EXPECT_EQ(loose->mesh().vertices[0].color, (Color{0, 1, 0, 1}));
}

TEST(GraphicRegistry, HoldsEnabledRaycastTargetsInDrawOrder) {
    TestWorld world;
    auto* root = GameObject::Create("uiroot");
    auto* canvas = root->AddComponent<Canvas>();
    Graphic* a = GraphicAt("a", root->transform());
    // Nested in a to tell a depth-first walk from a list of siblings: the parent comes first, then
    // its child, then the next sibling.
    Graphic* b = GraphicAt("b", a->transform());
    Graphic* c = GraphicAt("c", root->transform());
    Graphic* d = GraphicAt("d", root->transform());
    d->SetRaycastTarget(false);
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(canvas)), (std::vector<std::string>{"a", "b", "c"}));

    // Draw order follows the hierarchy, not registration.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(canvas)), (std::vector<std::string>{"c", "a", "b"}));

    // Idempotent either way, whatever the order of the calls.
    GraphicRegistry::RegisterGraphicForCanvas(canvas, a);
    // The graphic d was never held because of its raycast flag, so taking it out must change
    // nothing.
    GraphicRegistry::UnregisterGraphicForCanvas(canvas, d);
    // Taken out while still enabled; the second call finds nothing left to remove.
    GraphicRegistry::UnregisterGraphicForCanvas(canvas, b);
    GraphicRegistry::UnregisterGraphicForCanvas(canvas, b);
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(canvas)), (std::vector<std::string>{"c", "a"}));
    // Registering again restores the place given by the hierarchy, and the duplicate call adds no
    // second entry.
    GraphicRegistry::RegisterGraphicForCanvas(canvas, b);
    GraphicRegistry::RegisterGraphicForCanvas(canvas, b);
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(canvas)), (std::vector<std::string>{"c", "a", "b"}));

    // Disabling, inactivity, the raycast flag and destruction take graphics out; enabling brings
    // them back.
    a->SetEnabled(false);
    c->gameObject()->SetActive(false);
    d->SetRaycastTarget(true);
    // b stays listed although its parent's Graphic is disabled: switching off a component leaves
    // the child objects alone, unlike deactivating the object.
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(canvas)), (std::vector<std::string>{"b", "d"}));
    c->gameObject()->SetActive(true);
    a->SetEnabled(true);
    Object::Destroy(d->gameObject());
    // Destroy is deferred, so the frame has to run before d is gone from the list; a and c are
    // back without it.
    world.Tick();
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(canvas)), (std::vector<std::string>{"c", "a", "b"}));
    c->SetRaycastTarget(false);
    // Repeating the same flag value must not disturb the registry.
    c->SetRaycastTarget(false);
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(canvas)), (std::vector<std::string>{"a", "b"}));
    GraphicRegistry::RegisterGraphicForCanvas(nullptr, a);
    // The call with a null canvas must not create an entry under null.
    EXPECT_TRUE(GraphicRegistry::GetGraphicsForCanvas(nullptr).empty());
}

TEST(GraphicRegistry, EachCanvasHoldsItsOwnGraphics) {
    TestWorld world;
    auto* root = GameObject::Create("uiroot");
    auto* rootCanvas = root->AddComponent<Canvas>();
    auto* page = UiObject("page", root->transform());
    auto* pageCanvas = page->AddComponent<Canvas>();
    Graphic* back = GraphicAt("back", root->transform());
    Graphic* button = GraphicAt("button", page->transform());
    // A graphic belongs to the nearest canvas above it, so the button goes to the page's canvas
    // and not to the root's.
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(rootCanvas)), (std::vector<std::string>{"back"}));
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(pageCanvas)), (std::vector<std::string>{"button"}));
    EXPECT_EQ(button->canvas(), pageCanvas);

    // A canvas enabled after its graphics, or disabled, hands them over.
    auto* late = UiObject("late", root->transform());
    Graphic* early = GraphicAt("early", late->transform());
    EXPECT_EQ(early->canvas(), rootCanvas);
    auto* lateCanvas = late->AddComponent<Canvas>();
    // The new canvas sits between the graphic and the root canvas, and the graphic is handed over
    // at once, without a Tick.
    EXPECT_EQ(early->canvas(), lateCanvas);
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(lateCanvas)), (std::vector<std::string>{"early"}));
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(rootCanvas)), (std::vector<std::string>{"back"}));
    lateCanvas->SetEnabled(false);
    EXPECT_EQ(early->canvas(), rootCanvas);
    // With its own canvas disabled, the graphic falls back to the next one up. The children of the
    // root are page, back, late in that order, so "early" is listed after "back".
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(rootCanvas)), (std::vector<std::string>{"back", "early"}));
    Object::DestroyImmediate(late);

    // Moving a graphic moves its registration.
    back->transform()->SetParent(page->transform());
    EXPECT_TRUE(GraphicRegistry::GetGraphicsForCanvas(rootCanvas).empty());
    // A newly set parent takes the child as its last sibling, which puts "back" behind "button".
    EXPECT_EQ(Names(GraphicRegistry::GetGraphicsForCanvas(pageCanvas)), (std::vector<std::string>{"button", "back"}));
    // Copies register on their own once awake.
    auto* copy = Object::Instantiate(page, root->transform());
    auto* copyCanvas = copy->GetComponent<Canvas>();
    ASSERT_NE(copyCanvas, nullptr);
    // The page holds two graphics by now, and so does its copy; the original's count staying at 2
    // shows that the copies did not join its canvas.
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(copyCanvas).size(), 2u);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(pageCanvas).size(), 2u);
}

}  // namespace
