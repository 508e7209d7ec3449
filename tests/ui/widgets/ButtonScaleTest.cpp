/*
 * Tests a button that shrinks while held and a hidden hit catcher that keeps the full-size area
 * pressable. The fixture builds a canvas, an event system and one button, and most presses go
 * through the event system: an injected pointer event is handled in the following tick, which also
 * advances the scale tween. Other tests call the pointer handlers directly, so what they check has
 * to happen inside the handler itself. The remaining checks cover overlapping press and release
 * tweens, loading from page text, copying a pressed button and a minimum scale of zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiPrefabComponents.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/widgets/ButtonScale.h"
#include "ui/widgets/NoDrawingRayCast.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// A 720 x 1280 overlay canvas (centre 360, 640) with a 200 x 100 button at its centre.
class ButtonScales : public testing::Test {
protected:
    Engine::TestWorld world;
    Engine::LogCapture log;
    GameObject* root = nullptr;
    GameObject* button = nullptr;
    ButtonScale* scale = nullptr;
    Engine::EventSystem* events = nullptr;

    // The pivot is moved to the top-left corner so that shrinking is off-centre: a catcher placed
    // or scaled about another point would show up in the position checks. The label gives the
    // button a child before any catcher exists, which makes the catcher's sibling index worth
    // testing.
    ButtonScales() {
        root = GameObject::CreateWith<Engine::RectTransform>("uiroot");
        root->AddComponent<Engine::Canvas>();
        root->AddComponent<Engine::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        button = GameObject::CreateWith<Engine::RectTransform>("button", root->transform());
        Rect()->SetSizeDelta({200, 100});
        Rect()->SetPivot({0, 1});
        button->AddComponent<Engine::Graphic>();
        GameObject::CreateWith<Engine::RectTransform>("label", button->transform());
        scale = button->AddComponent<ButtonScale>();
    }
    Engine::RectTransform* Rect() const { return static_cast<Engine::RectTransform*>(button->transform()); }
    // Queues the event and runs one frame. The scale has already started to move when this
    // returns, so checks after a press see a tween in progress and not its start value.
    void Press(Vector2 at) {
        events->InjectPointerDown(at);
        world.Tick();
    }
    void Release(Vector2 at) {
        events->InjectPointerUp(at);
        world.Tick();
    }
    float ScaleX() const { return button->transform()->localScale().x; }
};

// The duration of 0.05 s is three frames of 1/60 s. Press and Release each run one frame
// themselves, so the three further frames carry the tween past its end and the scale can be
// compared exactly.
TEST_F(ButtonScales, PressShrinksOverItsDurationAndReleaseGrowsBack) {
    EXPECT_FLOAT_EQ(scale->minScale, 0.8f);
    EXPECT_FLOAT_EQ(scale->duration, 0.05f);
    EXPECT_FALSE(scale->rayCast.alive());  // no catcher before the first press

    const Vector2 centre{360 + 100, 640 - 50};  // the pivot is the top-left corner
    Press(centre);
    EXPECT_LT(ScaleX(), 1.0f);
    EXPECT_GT(ScaleX(), 0.8f);
    world.Frames(3);
    EXPECT_EQ(button->transform()->localScale(), (Vector3{0.8f, 0.8f, 0.8f}));

    Release(centre);
    EXPECT_GT(ScaleX(), 0.8f);
    world.Frames(3);
    EXPECT_EQ(button->transform()->localScale(), Vector3::one());
}

// The catcher is a child of the button and so inherits its shrinking. Its own scale has to be the
// reciprocal of minScale: 1 / 0.8 = 1.25, and 0.8 x 1.25 = 1 keeps it at full size once the button
// is fully shrunk.
TEST_F(ButtonScales, TheCatcherCoversTheFullSizeButtonAndTakesHitsOnlyWhilePressed) {
    Press({360 + 100, 640 - 50});
    auto* catcher = scale->rayCast.As<NoDrawingRayCast>();
    ASSERT_NE(catcher, nullptr);
    Engine::Transform* t = catcher->transform();
    EXPECT_EQ(t->gameObject()->name(), "NoDrawingRayCast");
    EXPECT_EQ(t->parent(), button->transform());
    EXPECT_EQ(t->GetSiblingIndex(), 0);  // before the label
    auto* rect = static_cast<Engine::RectTransform*>(t);
    EXPECT_EQ(rect->pivot(), (Vector2{0, 1}));
    EXPECT_EQ(rect->rect().size(), (Vector2{200, 100}));
    // Sharing the button's pivot and sitting at its local origin makes both scale about the same
    // corner, so the two scales cancel without an offset.
    EXPECT_EQ(t->localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(t->localScale(), (Vector3{1.25f, 1.25f, 1.25f}));
    EXPECT_TRUE(t->gameObject()->GetComponent<Engine::LayoutElement>()->ignoreLayout());
    EXPECT_TRUE(catcher->raycastTarget());

    // Shrunk to 0.8 about its top-left corner the button's own graphic covers 160 x 80; the
    // catcher still takes hits over the full-size 200 x 100.
    world.Frames(3);
    // This point is 190 right of and 90 below the top-left corner: outside the shrunken 160 x 80,
    // inside the full 200 x 100. A single hit therefore has to be the catcher.
    const Vector2 farCorner{360 + 190, 640 - 90};
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(farCorner, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic.Get(), catcher);
    EXPECT_TRUE(catcher->mesh().vertices.empty());  // it draws nothing

    // The catcher stops taking hits in the frame of the release, while the button is still growing
    // back.
    Release({360 + 100, 640 - 50});
    EXPECT_FALSE(catcher->raycastTarget());
    world.Frames(3);
    // The three frames before this matter: until the button has grown back, this corner lies
    // outside its graphic and the disabled catcher would not take the press either.
    Press(farCorner);  // at full size the button takes it; the catcher is reused
    EXPECT_EQ(scale->rayCast.As<NoDrawingRayCast>(), catcher);
    // The label and one catcher. A second press that made another catcher would give three.
    EXPECT_EQ(button->transform()->childCount(), 2);
    EXPECT_TRUE(catcher->raycastTarget());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

// A release right after the press starts its own tween without stopping the press tween: both
// write the scale until the press tween ends, and the release tween, made last, writes last.
TEST_F(ButtonScales, AQuickReleaseLetsThePressTweenRunBesideIt) {
    const Vector2 centre{360 + 100, 640 - 50};
    events->InjectPointerDown(centre);
    world.Tick();
    events->InjectPointerUp(centre);
    world.Tick();
    // Two frames have run, about 0.033 s of the press tween's 0.05 s, so it is still alive beside
    // the release tween. A count of 1 would mean that the release had stopped it.
    EXPECT_EQ(Engine::TweenManager::Get().CountByTarget(Engine::TweenTarget{{}, Engine::IdOf(button->transform())}), 2);
    // The release tween began a frame after the press tween, so the wait has to outlast the later
    // one.
    world.Frames(4);
    EXPECT_EQ(button->transform()->localScale(), Vector3::one());
}

// Authored on a page: the fields are read; a copy of a pressed button keeps its own catcher.
TEST_F(ButtonScales, APageAuthorsItAndACopyUsesItsOwnCatcher) {
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    const std::string text = R"({"name": "b", "rect": {"sizeDelta": [40, 20]}, "components": [
      {"type": "ButtonScale", "fields": {"minScale": 0.5, "duration": 0.1}}]})";
    std::string error;
    auto data = Engine::AssetDecoder::Prefab(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    // Stops the test here on a decoding error, because the data is dereferenced just below.
    ASSERT_TRUE(data) << error;
    auto prefab = std::make_shared<Engine::Prefab>("b", std::move(*data));
    GameObject* loaded = prefab->Instantiate(root->transform());
    ASSERT_NE(loaded, nullptr);
    auto* authored = loaded->GetComponent<ButtonScale>();
    ASSERT_NE(authored, nullptr);
    EXPECT_FLOAT_EQ(authored->minScale, 0.5f);
    EXPECT_FLOAT_EQ(authored->duration, 0.1f);

    Engine::PointerEventData data2;
    // No frame runs after this call, so the catcher has to be created and sized inside the
    // handler. With minScale 0.5 its scale is 1 / 0.5 = 2.
    authored->OnPointerDown(data2);
    auto* catcher = authored->rayCast.As<NoDrawingRayCast>();
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(catcher->transform()->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(static_cast<Engine::RectTransform*>(catcher->transform())->rect().size(), (Vector2{40, 20}));

    // The original is copied while pressed, so the copy is made with a catcher child already in
    // place. Its reference has to lead to that child: if it still led to the original's catcher,
    // the release on the copy would switch off the wrong one.
    GameObject* copy = Engine::Object::Instantiate(loaded, root->transform());
    auto* copied = copy->GetComponent<ButtonScale>();
    copied->OnPointerUp(data2);
    auto* own = copied->rayCast.As<NoDrawingRayCast>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->transform()->parent(), copy->transform());
    EXPECT_FALSE(own->raycastTarget());
    EXPECT_TRUE(catcher->raycastTarget());  // the original's is untouched
}

// Zero has no finite reciprocal, so the catcher keeps a scale of one and exactly one error is
// logged. The catcher is still created, and the press still goes through.
TEST_F(ButtonScales, AMinScaleOfZeroLeavesTheCatcherUnscaledWithALogLine) {
    scale->minScale = 0;
    Engine::PointerEventData data;
    scale->OnPointerDown(data);
    auto* catcher = scale->rayCast.As<NoDrawingRayCast>();
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(catcher->transform()->localScale(), Vector3::one());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

}  // namespace
