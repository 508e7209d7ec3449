/*
 * Builds object trees from JSON prefab text and checks that the components come out with the
 * authored values, bound references and logged complaints. PrefabScene comes first, because its
 * constructor opens the world and registers the component builders. Decode then turns the text
 * into a Prefab, and Instantiate creates the objects, binds the references between nodes and wakes
 * the tree. Tests of bad input also open a LogCapture before decoding so that it sees the
 * messages. Where toggles or layout must settle, the world is ticked once before the results are
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/ParticleSystemRenderer.h"
#include "engine/ui/PolygonCollider2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteMask.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiPrefabComponents.h"

using namespace Engine;

namespace {

// Records at Awake what its reference fields hold, to show they are bound before the tree wakes.
struct RefProbe : MonoBehaviour {
    // Both references are filled by the setters registered in PrefabScene, and stay empty when the
    // prefab's reference can't be resolved.
    Handle<GameObject> target;
    Handle<Image> image;
    // Holds the target's name and then the image's, with "-" for an empty one: "tabs ok" when both
    // are bound, "- -" when neither is. It is a snapshot, so a reference bound after Awake would
    // not show up in it.
    std::string atAwake;
    void Awake() override {
        atAwake =
            (target.Get() ? target.Get()->name() : "-") + " " + (image.Get() ? image.Get()->name() : "-");
    }
};

// Hands the decoder a view of the text's bytes, so the text has to outlive the call, which a
// caller's temporary string does. A decoding failure is recorded with the decoder's message and
// yields null; callers assert on the result before instantiating.
std::shared_ptr<Prefab> Decode(const std::string& name, const std::string& text) {
    std::string error;
    auto data =
        AssetDecoder::Prefab(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    EXPECT_TRUE(data) << error;
    return data ? std::make_shared<Prefab>(name, std::move(*data)) : nullptr;
}

// A stretched page canvas with a background, a button whose target graphic is its own image, and
// two tabs in a group defined after them; the probe names a later node and a component on it.
const char* kPage = R"({
  "name": "page",
  "layer": 5,
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [
    {"type": "Canvas", "fields": {"sortingOrder": 3}},
    {"type": "GraphicRaycaster"},
    {"type": "RefProbe", "fields": {"target": {"ref": "tabs"}, "image": {"ref": "ok"}}}
  ],
  "children": [
    {"name": "ok", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                            "anchoredPosition": [10, 20], "sizeDelta": [200, 80]},
     "components": [
       {"type": "Image", "fields": {"color": [1, 0, 0, 1]}},
       {"type": "Button", "fields": {"targetGraphic": {"ref": "ok"}, "interactable": false}}
     ]},
    {"name": "tab1", "rect": {},
     "components": [{"type": "Image"}, {"type": "Toggle", "fields": {"group": {"ref": "tabs"}, "graphic": {"ref": "tab1/check"}}}],
     "children": [{"name": "check", "rect": {}, "components": [{"type": "Image", "fields": {"raycastTarget": false}}]}]},
    {"name": "tab2", "rect": {"anchoredPosition": [0, 0, 5]},
     "components": [{"type": "Image"}, {"type": "Toggle", "fields": {"group": {"ref": "tabs"}, "isOn": true}}]},
    {"name": "tabs", "components": [{"type": "ToggleGroup"}]}
  ]
})";

// The world is a member, so it exists before the constructor body registers anything and lasts as
// long as the scene. Registration is repeated for each scene, even several times within one test,
// so registering the same type name again has to be acceptable.
struct PrefabScene {
    TestWorld world;
    PrefabScene() {
        UiPrefabComponents::Register();
        // The name here must equal the "type" written in the JSON. The builder adds the component
        // to the node it is given, asks for the two references and returns the component.
        PrefabComponents::Register("RefProbe", [](GameObject& go, const nlohmann::json& f) -> Component* {
            auto* p = go.AddComponent<RefProbe>();
            // A reference may name a node defined further down the tree, as "tabs" is in the page,
            // so the object is delivered through a setter instead of being returned. The setter
            // may run after this builder has returned, which is why it captures a Handle to the
            // probe by value and no local by reference. The inner lambda can take g by reference
            // because it is used only during the Call.
            PrefabComponents::ReadReference<GameObject>(
                f, "target",
                [h = Handle<RefProbe>(p)](GameObject* g) { h.Call([&](RefProbe& r) { r.target = g; }); });
            // The type argument decides what the name resolves to: above it is the node's
            // GameObject, here the Image component on the named node.
            PrefabComponents::ReadReference<Image>(f, "image", [h = Handle<RefProbe>(p)](Image* i) {
                h.Call([&](RefProbe& r) { r.image = i; });
            });
            return p;
        });
    }
};

// Follows one page through instantiation: transform types, references, rects and the toggle group,
// then makes a second instance from the same prefab.
TEST(PrefabUi, NodesGetRectTransformsAndReferencesBindBeforeWaking) {
    PrefabScene s;
    auto prefab = Decode("page", kPage);
    ASSERT_TRUE(prefab);
    GameObject* page = prefab->Instantiate();
    ASSERT_TRUE(page);
    // A node has a RectTransform only if its JSON has a "rect" entry. The cast tells the two kinds
    // apart, since transform() gives the base type.
    auto* root = dynamic_cast<RectTransform*>(page->transform());
    ASSERT_TRUE(root);
    EXPECT_EQ(page->GetComponent<Canvas>()->sortingOrder(), 3);
    // Both names refer to nodes written after the probe's component, so this text shows that the
    // whole tree was built and bound before Awake ran.
    EXPECT_EQ(page->GetComponent<RefProbe>()->atAwake, "tabs ok");

    // The button's rect sits in the page's rect, which fills the screen.
    auto* ok = dynamic_cast<RectTransform*>(page->transform()->Find("ok"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->anchoredPosition(), (Vector2{10, 20}));
    EXPECT_EQ(ok->sizeDelta(), (Vector2{200, 80}));
    const auto corners = ok->GetWorldCorners();
    // Anchor and pivot are both the lower left corner, so the anchored position (10, 20) is that
    // corner itself. The opposite corner's top is 20 + 80 = 100.
    EXPECT_FLOAT_EQ(corners[0].x, 10);
    EXPECT_FLOAT_EQ(corners[2].y, 100);
    // An anchoredPosition may have a third number, which becomes the z; "ok" gives just two.
    EXPECT_EQ(dynamic_cast<RectTransform*>(page->transform()->Find("tab2"))->anchoredPosition3D().z, 5);
    EXPECT_EQ(dynamic_cast<RectTransform*>(page->transform()->Find("tabs")), nullptr);  // no rect: plain

    auto* button = ok->gameObject()->GetComponent<Button>();
    EXPECT_EQ(button->targetGraphic(), ok->gameObject()->GetComponent<Image>());
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->targetGraphic()->color(), (Color{1, 0, 0, 1}));

    // The tabs joined the group defined after them as they woke; the one authored on stays on.
    auto* group = page->transform()->Find("tabs")->gameObject()->GetComponent<ToggleGroup>();
    auto* tab1 = page->transform()->Find("tab1")->gameObject()->GetComponent<Toggle>();
    auto* tab2 = page->transform()->Find("tab2")->gameObject()->GetComponent<Toggle>();
    // Gives the toggles and their group a frame to settle before the group's state is read.
    s.world.Tick();
    // The vector comparison also fixes the order: tab1 comes before tab2, as in the prefab.
    EXPECT_EQ(group->toggles(), (std::vector<Toggle*>{tab1, tab2}));
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{tab2}));
    // The check mark belongs to the tab that is off, so its renderer is made fully transparent.
    // The reference to it is a path, "tab1/check", written from the root.
    EXPECT_EQ(tab1->graphic()->rendererAlpha(), 0);

    // A second copy binds to its own objects.
    GameObject* again = prefab->Instantiate();
    auto* okAgain = again->transform()->Find("ok")->gameObject();
    // Instantiating leaves the prefab reusable, and names are resolved within the new tree. If the
    // first tree's objects were remembered, this button would point at the first page's image.
    EXPECT_EQ(okAgain->GetComponent<Button>()->targetGraphic(), okAgain->GetComponent<Image>());
    EXPECT_NE(okAgain->GetComponent<Button>()->targetGraphic(), button->targetGraphic());
}

// An effect under a sprite mask: particles shown inside it, one authored with an unknown
// interaction; a star-shaped hit area moved by an offset, and one whose points are malformed.
const char* kEffect = R"({
  "name": "effect",
  "components": [{"type": "SpriteMask", "fields": {"sortingOrder": 40}}],
  "children": [
    {"name": "glow", "components": [{"type": "ParticleSystemRenderer", "fields": {"maskInteraction": 1, "sortingOrder": 41}}]},
    {"name": "sparks", "components": [{"type": "ParticleSystemRenderer", "fields": {"maskInteraction": 7}}]},
    {"name": "hit", "components": [{"type": "PolygonCollider2D", "fields": {
       "points": [[0, 3], [1, 1], [3, 0], [1, -1], [0, -3], [-1, -1], [-3, 0], [-1, 1]], "offset": [10, 0]}}]},
    {"name": "bad", "components": [{"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1], [2, 2]]}}]}
  ]
})";

TEST(PrefabUi, MasksParticlesAndHitAreasKeepTheirAuthoredFields) {
    PrefabScene s;
    // Opened before the prefab is decoded and instantiated, so messages from either step are
    // captured.
    LogCapture log;
    auto prefab = Decode("effect", kEffect);
    ASSERT_TRUE(prefab);
    GameObject* effect = prefab->Instantiate();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetComponent<SpriteMask>()->sortingOrder(), 40);

    auto* glow = effect->transform()->Find("glow")->gameObject()->GetComponent<ParticleSystemRenderer>();
    auto* sparks = effect->transform()->Find("sparks")->gameObject()->GetComponent<ParticleSystemRenderer>();
    ASSERT_TRUE(glow && sparks);
    EXPECT_EQ(glow->maskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(glow->sortingOrder(), 41);
    // An unknown number doesn't stop the build: the renderer is still created, keeps the None
    // default and an error names the number.
    EXPECT_EQ(sparks->maskInteraction(), SpriteMaskInteraction::None);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "mask interaction 7 unknown"));
    // The mask and both particle renderers are renderers to whoever walks the tree for them.
    EXPECT_EQ(effect->GetComponentsInChildren<Renderer>().size(), 3u);

    // A copy keeps the interaction.
    sparks->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(Object::Instantiate(sparks)->maskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);

    // The star: its tips are in, the hollows between them out, all moved 10 to the right.
    auto* hit = effect->transform()->Find("hit")->gameObject()->GetComponent<PolygonCollider2D>();
    EXPECT_EQ(hit->offset, (Vector2{10, 0}));
    // Taking off the offset of 10 gives (0, 2.5), just under the upper tip at (0, 3). The next
    // point is the right tip itself, which counts as inside.
    EXPECT_TRUE(hit->OverlapPoint({10, 2.5f}));
    EXPECT_TRUE(hit->OverlapPoint({13, 0}));
    // Relative to the star this is (1.5, 1.5), beyond the inner vertex (1, 1) and so in the hollow
    // between two tips.
    EXPECT_FALSE(hit->OverlapPoint({11.5f, 1.5f}));
    // This point would be inside the star if the offset were ignored.
    EXPECT_FALSE(hit->OverlapPoint({0, 2.5f}));

    auto* bad = effect->transform()->Find("bad")->gameObject()->GetComponent<PolygonCollider2D>();
    // One malformed entry, the [1] with a single number, rejects the whole list. The two good
    // points around it are not kept, so no different shape is made from the remains.
    EXPECT_TRUE(bad->points.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field points has the wrong type"));
}

// A camera keeps its authored projection, viewport, depth and switch; the rest stay the engine's
// defaults, and a field of the wrong shape is logged and left at its default.
TEST(PrefabUi, CamerasKeepTheirAuthoredSettings) {
    PrefabScene s;
    // Covers the good and the bad camera together, which lets the count at the end speak for both.
    LogCapture log;
    auto prefab = Decode("map", R"({"name": "map", "children": [
        {"name": "Camera", "components": [{"type": "Camera", "fields": {
            "orthographic": true, "orthographicSize": 6.5, "rect": [0.1, 0.2, 0.5, 0.75], "depth": -1,
            "enabled": false}}]},
        {"name": "bad", "components": [{"type": "Camera", "fields": {"rect": [1, 2], "depth": "front"}}]}]})");
    ASSERT_TRUE(prefab);
    GameObject* map = prefab->Instantiate();
    ASSERT_TRUE(map);
    auto* camera = map->transform()->Find("Camera")->gameObject()->GetComponent<Camera>();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.5f);
    EXPECT_FLOAT_EQ(camera->rect.x, 0.1f);
    EXPECT_FLOAT_EQ(camera->rect.y, 0.2f);
    EXPECT_FLOAT_EQ(camera->rect.width, 0.5f);
    EXPECT_FLOAT_EQ(camera->rect.height, 0.75f);
    EXPECT_FLOAT_EQ(camera->depth, -1);
    // "enabled" is written among the component's fields but ends up in the component's own switch.
    EXPECT_FALSE(camera->enabled());
    // The field of view isn't in the JSON, so this is the engine's default.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);

    auto* bad = map->transform()->Find("bad")->gameObject()->GetComponent<Camera>();
    ASSERT_TRUE(bad);
    // Two numbers can't fill a rect of four, and none of them is taken over: the width is the
    // default 1 and not the authored 2. The depth given as a string is likewise left at 0.
    EXPECT_FLOAT_EQ(bad->rect.width, 1);
    EXPECT_FLOAT_EQ(bad->depth, 0);
    EXPECT_TRUE(bad->enabled());
    EXPECT_FALSE(bad->orthographic);
    // The exact count shows that each bad field is reported once, and that neither camera's
    // omitted fields are treated as errors.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "the bad camera's two fields, and nothing of the good one";
}

// Tests the conversion by itself, with the values just below and just above the valid range 0..2.
// An unknown number gives an empty optional, which leaves the choice of a fallback to the caller.
TEST(SpriteMaskInteraction, OnlyTheThreeKnownNumbers) {
    const std::pair<int, std::optional<SpriteMaskInteraction>> cases[] = {
        {-1, std::nullopt},
        {0, SpriteMaskInteraction::None},
        {1, SpriteMaskInteraction::VisibleInsideMask},
        {2, SpriteMaskInteraction::VisibleOutsideMask},
        {3, std::nullopt},
    };
    for (const auto& [value, want] : cases) EXPECT_EQ(SpriteMaskInteractionOf(value), want) << value;
}

// A vertical list: a clamped scroll view over a fitted grid of 3 columns; one item ignores the
// layout, and an out-of-range start axis is left at its default.
const char* kList = R"({
  "name": "list", "rect": {"sizeDelta": [340, 200]},
  "components": [{"type": "ScrollRect", "fields": {"content": {"ref": "grid"}, "horizontal": false,
                  "movementType": 2, "inertia": false, "decelerationRate": 0.2}}],
  "children": [
    {"name": "grid", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 10]},
     "components": [
       {"type": "GridLayoutGroup", "fields": {"cellSize": [100, 50], "spacing": [10, 5], "padding": [1, 2, 3, 4],
        "constraint": 1, "constraintCount": 3, "startCorner": 1, "startAxis": 5, "childAlignment": 1}},
       {"type": "ContentSizeFitter", "fields": {"verticalFit": 2}}
     ],
     "children": [
       {"name": "a", "rect": {}}, {"name": "b", "rect": {}}, {"name": "c", "rect": {}}, {"name": "d", "rect": {}},
       {"name": "badge", "rect": {}, "components": [{"type": "LayoutElement", "fields": {"ignoreLayout": true,
        "minWidth": 5, "preferredHeight": 7, "flexibleWidth": 2, "layoutPriority": 3}}]}
     ]}
  ]
})";

// Checks the settings as authored, then ticks the world and checks the layout they lead to.
TEST(PrefabUi, ScrollViewsAndLayoutsTakeTheirAuthoredSettings) {
    PrefabScene s;
    auto prefab = Decode("list", kList);
    ASSERT_TRUE(prefab);
    GameObject* list = prefab->Instantiate();
    ASSERT_TRUE(list);
    auto* scroll = list->GetComponent<ScrollRect>();
    auto* grid = list->transform()->Find("grid")->gameObject()->GetComponent<GridLayoutGroup>();
    ASSERT_TRUE(scroll && grid);
    // The reference names a node, and what gets bound is that node's RectTransform.
    EXPECT_EQ(scroll->content(), grid->rectTransform());
    EXPECT_FALSE(scroll->horizontal());
    // Only "horizontal" is authored as false; "vertical" is left out and keeps its default of
    // true.
    EXPECT_TRUE(scroll->vertical());
    EXPECT_EQ(scroll->movementType(), ScrollRect::MovementType::Clamped);
    EXPECT_FALSE(scroll->inertia());
    EXPECT_FLOAT_EQ(scroll->decelerationRate(), 0.2f);
    EXPECT_EQ(grid->startAxis(), GridLayoutGroup::Axis::Horizontal);
    // The order is left, right, top, bottom, which the positions below depend on: 3 is the top
    // inset, and 3 + 4 is the 7 in the expected height.
    EXPECT_EQ(grid->padding(), (RectOffset{1, 2, 3, 4}));
    const auto* badge = list->transform()->Find("grid/badge")->gameObject()->GetComponent<LayoutElement>();
    EXPECT_EQ(badge->minWidth(), 5);
    EXPECT_EQ(badge->preferredHeight(), 7);
    EXPECT_EQ(badge->flexibleWidth(), 2);
    // The -1 is the default of a size that was not authored, which keeps it distinct from an
    // authored 0.
    EXPECT_EQ(badge->minHeight(), -1);
    EXPECT_EQ(badge->layoutPriority(), 3);

    // The layout is worked out during the tick. Until then the grid still has its authored height
    // of 10, so the sizes and positions below can't be read earlier.
    s.world.Tick();
    // 4 items in 3 columns from the upper right, the block centred across the 340 wide grid: the
    // fitter makes it 2 rows high, and the view is clamped to its top.
    auto inset = [&](const char* name) {
        // Measures how far an item's upper left corner lies from the grid's, with y counted
        // downwards. localPosition places the item's pivot and rect() is relative to that pivot,
        // so their sum gives an edge in the grid's space. Subtracting the grid's own edge then
        // makes the result independent of where the grid's pivot is.
        const auto* item = static_cast<RectTransform*>(list->transform()->Find(std::string("grid/") + name));
        const Engine::Rect r = item->rect(), parent = grid->rectTransform()->rect();
        return Vector2{item->localPosition().x + r.xMin() - parent.xMin(),
                       parent.yMax() - (item->localPosition().y + r.yMax())};
    };
    // The height is the vertical padding of 7, plus two rows of 50 and the gap of 5 between them:
    // 112. The width follows the 340 wide parent, because the anchors stretch and sizeDelta.x is
    // 0.
    EXPECT_EQ(grid->rectTransform()->rect().size(), (Vector2{340, 7 + 2 * 55 - 5}));
    // Three columns take 3 * 100 + 2 * 10 = 320 of the 337 left by the side padding. Half of the
    // spare 17 is 8.5, and the left padding of 1 makes it 9.5. Filling starts at the right, so "a"
    // is two column steps of 110 further on, at 229.5.
    EXPECT_EQ(inset("a"), (Vector2{9.5f + 2 * 110, 3}));
    EXPECT_EQ(inset("c"), (Vector2{9.5f, 3}));
    // The fourth item wraps to the second row and starts at the right again, one row step of 55
    // below the top padding of 3.
    EXPECT_EQ(inset("d"), (Vector2{9.5f + 2 * 110, 58}));
    // A value of 1 means scrolled to the top. The grid is 112 high and fits within the 200 high
    // view.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

// Runs one prefab shape with different reference fields. A reference that can't be bound doesn't
// fail the build: the probe still wakes, with that field empty.
TEST(PrefabUi, UnboundReferencesAreLoggedAndLeftEmpty) {
    struct Case {
        const char* fields;
        const char* logged;  // null: nothing logged
        // The expected snapshot from RefProbe: target first, then image.
        const char* atAwake;
    };
    // The rows separate the ways a reference can go wrong: a name that isn't in the tree, a node
    // without the needed component, and JSON that isn't an object with a string "ref". The last
    // row shows that null is accepted as an unset reference and logs nothing, while the image
    // beside it is still bound.
    const Case cases[] = {
        {R"({"target": {"ref": "nowhere"}})", "field target names \"nowhere\", which is not in page", "- -"},
        {R"({"image": {"ref": "plain"}})",
         "field image names \"plain\" in page, which lacks the component it needs", "- -"},
        {R"({"target": {"ref": ""}, "image": {"ref": "plain/deeper"}})", "which is not in page", "page -"},
        {R"({"target": "plain"})", "field target has the wrong type", "- -"},
        {R"({"target": {"ref": 3}})", "field target has the wrong type", "- -"},
        {R"({"target": null, "image": {"ref": "pic"}})", nullptr, "- pic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new scene and log for each row, so a message from an earlier row can't satisfy a later
        // one.
        PrefabScene s;
        LogCapture log;
        auto prefab =
            Decode("page", std::string(R"({"name": "page", "components": [{"type": "RefProbe", "fields": )") +
                               c.fields + R"(}], "children": [{"name": "plain"},
                                         {"name": "pic", "rect": {}, "components": [{"type": "Image"}]}]})");
        ASSERT_TRUE(prefab);
        GameObject* page = prefab->Instantiate();
        EXPECT_EQ(page->GetComponent<RefProbe>()->atAwake, c.atAwake);
        if (c.logged) {
            // The level follows from the kind of problem: a field of the wrong shape is an Error,
            // while a well-formed reference that finds nothing is a Warning.
            const LogLevel level = std::string(c.logged).find("wrong type") != std::string::npos
                                       ? LogLevel::Error
                                       : LogLevel::Warning;
            EXPECT_TRUE(log.Contains(level, c.logged));
        } else {
            // Looks at the entries themselves, so a message at any captured level fails the row.
            EXPECT_TRUE(log.entries().empty());
        }
    }
    // Read outside a prefab build, a reference is refused.
    TestWorld world;
    LogCapture log;
    // The JSON is well formed, so the refusal comes from there being no tree under construction to
    // look the name up in. The setter must not be called at all, not even with null; FAIL() in it
    // catches that.
    PrefabComponents::ReadReference<GameObject>(nlohmann::json::parse(R"({"x": {"ref": "a"}})"), "x",
                                                [](GameObject*) { FAIL(); });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "read outside a prefab build"));
}

}  // namespace

// A name field: its label with an outline, authored with their settings; a second label names a
// font nobody registered.
const char* kNameField = R"({
  "name": "field", "rect": {"sizeDelta": [200, 40]},
  "components": [{"type": "InputField", "fields": {"textComponent": {"ref": "label"}, "characterLimit": 3,
     "text": "abcd", "characterValidation": 3, "lineType": 2, "readOnly": true, "interactable": false}}],
  "children": [
    {"name": "label", "rect": {"sizeDelta": [200, 40]},
     "components": [
       {"type": "Text", "fields": {"text": "hint", "font": "Default", "fontSize": 20, "fontStyle": 1,
          "lineSpacing": 1.5, "supportRichText": false, "alignment": 4, "horizontalOverflow": 1,
          "verticalOverflow": 1, "resizeTextForBestFit": true, "resizeTextMinSize": 8, "resizeTextMaxSize": 30,
          "color": [0, 0, 1, 1], "raycastTarget": false}},
       {"type": "Outline", "fields": {"effectColor": [1, 0, 0, 1], "effectDistance": [2, -2], "useGraphicAlpha": false}}
     ]},
    {"name": "other", "rect": {}, "components": [{"type": "Text", "fields": {"font": "NoSuchFont", "alignment": 9}}]}
  ]
})";

// Reads back the fields of a label, its outline and the input field that drives it, then a second
// label with values that can't be used.
TEST(PrefabUi, TextsOutlinesAndInputFieldsKeepTheirAuthoredFields) {
    PrefabScene s;
    LogCapture log;
    auto prefab = Decode("field", kNameField);
    ASSERT_TRUE(prefab);
    GameObject* page = prefab->Instantiate();
    ASSERT_TRUE(page);
    auto* label = page->transform()->Find("label")->gameObject()->GetComponent<Text>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font(), Font::Default());
    EXPECT_EQ(label->fontSize(), 20);
    // Style, alignment and overflow are written as numbers in the prefab and checked as
    // enumerators, which pins the mapping: 1 is Bold, 4 is MiddleCenter.
    EXPECT_EQ(label->fontStyle(), FontStyle::Bold);
    EXPECT_FLOAT_EQ(label->lineSpacing(), 1.5f);
    EXPECT_FALSE(label->supportRichText());
    EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(label->horizontalOverflow(), HorizontalWrapMode::Overflow);
    EXPECT_EQ(label->verticalOverflow(), VerticalWrapMode::Overflow);
    EXPECT_TRUE(label->resizeTextForBestFit());
    EXPECT_EQ(label->resizeTextMinSize(), 8);
    EXPECT_EQ(label->resizeTextMaxSize(), 30);
    EXPECT_EQ(label->color(), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(label->raycastTarget());

    // The outline is a separate component on the label's own object, so it is looked up there and
    // not on a child.
    auto* outline = label->gameObject()->GetComponent<Outline>();
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->effectColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(outline->effectDistance(), (Vector2{2, -2}));
    EXPECT_FALSE(outline->useGraphicAlpha());

    // The field's text, cut to its limit, reaches the label bound after it.
    auto* field = page->GetComponent<InputField>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->textComponent(), label);
    // "abcd" is longer than the characterLimit of 3 and loses its last letter, although the limit
    // and the text are fields of the same component. The three remaining letters all pass the
    // alphanumeric validation.
    EXPECT_EQ(field->text(), "abc");
    // The label was authored with "hint", so this shows that the field overwrote it once the two
    // were bound.
    EXPECT_EQ(label->text(), "abc");
    EXPECT_EQ(field->characterLimit(), 3);
    EXPECT_EQ(field->characterValidation(), InputField::CharacterValidation::Alphanumeric);
    EXPECT_EQ(field->lineType(), InputField::LineType::MultiLineNewline);
    EXPECT_TRUE(field->readOnly());
    EXPECT_FALSE(field->interactable());

    auto* other = page->transform()->Find("other")->gameObject()->GetComponent<Text>();
    // An unregistered font name is logged, and the text falls back to the default font instead of
    // having none.
    EXPECT_EQ(other->font(), Font::Default());
    EXPECT_EQ(other->alignment(), TextAnchor::UpperLeft);  // 9 is no alignment
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no font \"NoSuchFont\"; the text keeps Default"));
}
