/*
 * Builds widget pages from JSON text through the prefab decoder and checks what reaches the live
 * components. Load registers the component types, decodes the text and instantiates the result.
 * The first test then duplicates that live object and drives the duplicate, using the first object
 * as the control that must stay unchanged. The second feeds enumeration numbers that are out of
 * range and expects defaults plus log messages, with the page still loading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPrefabComponents.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/widgets/DisplayComponents.h"
#include "ui/widgets/Fly.h"
#include "ui/widgets/LayoutComponents.h"
#include "ui/widgets/NumberWidgets.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

// Both registrations come before decoding, so that the type names in the text are known by the
// time components are made from them. Returns null when decoding fails, so callers assert on the
// result before using it.
GameObject* Load(const std::string& text) {
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    std::string error;
    // The span only views the bytes of the text, so the string has to stay alive until decoding is
    // done.
    auto data =
        Engine::AssetDecoder::Prefab(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    EXPECT_TRUE(data) << error;
    // EXPECT_TRUE records the failure but carries on, and a fatal ASSERT cannot be used in a
    // function that returns a value. This return keeps the empty result from being dereferenced.
    if (!data) return nullptr;
    auto prefab = std::make_shared<Engine::Prefab>("page", std::move(*data));
    return prefab->Instantiate();
}

// A page authoring the widgets with their fields; a pooled copy drives its own nodes.
TEST(AuthoredWidgets, PagesAuthorTheWidgetsAndACopyDrivesItsOwnNodes) {
    Engine::LogCapture log;
    Engine::TestWorld world;
    // A "ref" names a node of the same page. The root's components refer to children declared
    // further down, and the backdrop refers to itself, so a reference cannot depend on its target
    // having been read earlier.
    GameObject* loaded = Load(R"({"name": "page", "rect": {}, "components": [
        {"type": "UIProgress", "fields": {"type": 2, "text": {"ref": "label"}, "_Fill": {"ref": "fill"}}},
        {"type": "UIControlSize", "fields": {"Rect": {"ref": "fill"}, "controlWidth": true,
                                             "maxSize": [300, 200], "offestSize": [5, 6]}},
        {"type": "Fly", "fields": {"prefab": {"ref": "icon"}, "flyInfos": [
            {"time": 500, "allcount": 4, "pathmode": 2, "curve": [[0, 0, 0, 0], [2, 1, 0, 0]]},
            {}]}}],
      "children": [
        {"name": "label", "rect": {}, "components": [{"type": "Text"}, {"type": "UITimer"}]},
        {"name": "fill", "rect": {}, "components": [{"type": "Image"}]},
        {"name": "icon", "rect": {}, "components": [{"type": "Image"}]},
        {"name": "hits", "rect": {}, "components": [{"type": "SpriteNumber", "fields": {"value": "12"}}]},
        {"name": "fan", "rect": {}, "components": [
            {"type": "RotateList", "fields": {"angle": 10, "includeInactive": true}},
            {"type": "ScaleFitter", "fields": {"aspectType": 0}},
            {"type": "SynContentSize", "fields": {"verticalFit": 2}},
            {"type": "SynLayoutGroup"}, {"type": "KeepScale", "fields": {"Target": {"ref": "fill"}}},
            {"type": "UISpriteMask", "fields": {"scale": 0.5}}, {"type": "VC_Display", "fields": {"mask": 5}}]},
        {"name": "backdrop", "rect": {}, "components": [{"type": "RawImage"},
            {"type": "BlurTextureMaker", "fields": {"rawImage": {"ref": "backdrop"}, "iterations": 2, "blurSpread": 0.25}},
            {"type": "ReadLocalImage", "fields": {"imageName": "none.png", "width": 8, "height": 4}},
            {"type": "NoDrawingRayCast"}, {"type": "PolygonImage"}]}]})");
    ASSERT_NE(loaded, nullptr);
    // Duplicates the live object instead of instantiating the prefab again, so references have to
    // be moved over to the duplicate's own nodes. If one still pointed into the first object,
    // driving the copy would change the wrong page.
    GameObject* copy = Engine::Object::Instantiate(loaded);
    world.Tick();
    GameObject* fill = copy->transform()->Find("fill")->gameObject();

    auto* progress = copy->GetComponent<UIProgress>();
    ASSERT_NE(progress, nullptr);
    // Enumerations are authored as numbers; 2 is Lerp here.
    EXPECT_EQ(progress->type, ProgressType::Lerp);
    const Engine::Image* originalFill = loaded->transform()->Find("fill")->gameObject()->GetComponent<Engine::Image>();
    // Read before the copy is driven, so the later comparison shows whether a change leaked into
    // the first page.
    const float originalAmount = originalFill->fillAmount();
    progress->Value(0.25f);
    // Switched to Normal because the amount is then in the image straight after the call: 0.5 is
    // checked with no tick in between.
    progress->type = ProgressType::Normal;
    progress->Value(0.5f);
    EXPECT_EQ(fill->GetComponent<Engine::Image>()->fillAmount(), 0.5f);
    EXPECT_EQ(originalFill->fillAmount(), originalAmount);
    EXPECT_NE(copy->transform()->Find("label")->gameObject()->GetComponent<UITimer>(), nullptr);

    auto* control = copy->GetComponent<UIControlSize>();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->controlWidth);
    EXPECT_EQ(control->maxSize.x, 300);
    EXPECT_EQ(control->offestSize.y, 6);
    // The sizing is triggered by hand, and one tick passes before the width is read.
    control->OnValidate();
    world.Tick();
    EXPECT_NE(static_cast<Engine::RectTransform*>(fill->transform())->sizeDelta().x, 0);  // its own fill

    auto* fly = copy->GetComponent<Fly>();
    ASSERT_NE(fly, nullptr);
    // The empty second entry counts as well: it yields an element filled with defaults, not a gap.
    ASSERT_EQ(fly->flyInfos.size(), 2u);
    EXPECT_EQ(fly->flyInfos[0].time, 500);
    EXPECT_EQ(fly->flyInfos[0].allcount, 4);
    EXPECT_EQ(fly->flyInfos[0].pathmode, Fly::PathMode::TopDown2D);
    EXPECT_EQ(fly->flyInfos[0].curve.keys().size(), 2u);
    // The first number of a curve key is its time, so the key [2, 1, 0, 0] gives 2 here.
    EXPECT_EQ(fly->flyInfos[0].curve.keys()[1].time, 2);
    EXPECT_EQ(fly->flyInfos[1].allcount, 30);  // defaults where nothing is given
    EXPECT_EQ(fly->flyInfos[1].size, 1.2f);
    GameObject* flown = fly->Get();
    ASSERT_NE(flown, nullptr);
    EXPECT_EQ(flown->transform()->parent(), copy->transform());  // a copy of its own template

    // The value is text, not a number, both in the page and in the getter.
    EXPECT_EQ(copy->transform()->Find("hits")->gameObject()->GetComponent<SpriteNumber>()->Value(), "12");
    GameObject* fan = copy->transform()->Find("fan")->gameObject();
    EXPECT_EQ(fan->GetComponent<RotateList>()->angle, 10);
    EXPECT_TRUE(fan->GetComponent<RotateList>()->includeInactive);
    // Zero is a real choice here, Width, and differs from the default Height, so this also shows
    // that an authored 0 is not taken for an absent field.
    EXPECT_EQ(fan->GetComponent<ScaleFitter>()->aspectType, ScaleFitter::AspectType::Width);
    EXPECT_EQ(fan->GetComponent<SynContentSize>()->verticalFit, Engine::ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_NE(fan->GetComponent<SynLayoutGroup>(), nullptr);
    EXPECT_NE(fan->GetComponent<KeepScale>(), nullptr);
    // Exact comparison is fine for 0.5 and 0.25, as both have exact binary float values.
    EXPECT_EQ(fan->GetComponent<UISpriteMask>()->scale, 0.5f);
    EXPECT_EQ(fan->GetComponent<VC_Display>()->mask, 5);
    GameObject* backdrop = copy->transform()->Find("backdrop")->gameObject();
    auto* blur = backdrop->GetComponent<BlurTextureMaker>();
    EXPECT_EQ(blur->iterations, 2);
    EXPECT_EQ(blur->blurSpread, 0.25f);
    EXPECT_EQ(backdrop->GetComponent<ReadLocalImage>()->width, 8);
    EXPECT_EQ(backdrop->GetComponent<ReadLocalImage>()->imageName, "none.png");
    EXPECT_NE(backdrop->GetComponent<PolygonImage>(), nullptr);
}

// The numbers lie on both sides of the valid range: 3 and 4 are too high, -1 is too low. A bad
// number costs only its own field, so the page is still built and its components can be inspected.
TEST(AuthoredWidgets, AnEnumerationOutOfRangeIsLoggedAndKeepsTheDefault) {
    Engine::LogCapture log;
    Engine::TestWorld world;
    GameObject* loaded = Load(R"({"name": "page", "rect": {}, "components": [
        {"type": "UIProgress", "fields": {"type": 3}},
        {"type": "ScaleFitter", "fields": {"aspectType": -1}},
        {"type": "Fly", "fields": {"flyInfos": [{"pathmode": 4}]}}]})");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetComponent<UIProgress>()->type, ProgressType::Normal);
    // The default is Height while 0 means Width, so clamping -1 to the nearest valid number would
    // fail this check.
    EXPECT_EQ(loaded->GetComponent<ScaleFitter>()->aspectType, ScaleFitter::AspectType::Height);
    // Using at() would throw if the list were empty, so this also checks that an entry with a bad
    // field is kept.
    EXPECT_EQ(loaded->GetComponent<Fly>()->flyInfos.at(0).pathmode, Fly::PathMode::Ignore);
    // The messages name the component, the node, the field and the rejected number, which lets an
    // author find the spot in the page. For Fly, the field named is the one inside the list entry.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UIProgress on page: no type 3"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ScaleFitter on page: no aspectType -1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Fly on page: no pathmode 4"));
}

}  // namespace
