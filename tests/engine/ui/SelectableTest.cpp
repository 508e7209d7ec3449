/*
 * Drives buttons, toggles, toggle groups and sliders and checks what their listeners hear. Scene
 * builds a canvas with a raycaster, a panel and an event system; the button and toggle listeners
 * append lines to one shared journal in the order they run, and Take hands those lines over and
 * empties it. Click injects a pointer click and ticks the world, while calls such as Press or
 * SetIsOn act without a tick. The slider tests need no canvas and record the values told in a
 * local vector.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace Engine;

namespace {

using Lines = std::vector<std::string>;

// Creates an object with a RectTransform under the parent. The anchored offset counts from the
// parent's centre with y upwards, so {0, 300} in the panel lands at the screen point (360, 940).
GameObject* UiObject(const char* name, Transform* parent, Vector2 size = {100, 100}, Vector2 at = {}) {
    auto* object = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(object->transform());
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return object;
}

// A 720 x 1280 overlay canvas under a "panel"; controls are placed in the panel, which tests give
// canvas groups.
struct Scene {
    TestWorld world;
    GameObject* panel = nullptr;
    EventSystem* events = nullptr;
    Lines journal;

    Scene() {
        auto* root = GameObject::Create("uiroot");
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        panel = UiObject("panel", root->transform(), {720, 1280});
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // A button with a graphic of 200 x 100 centred at the screen point (360 + x, 640 + y).
    Button* AddButton(const char* name, Vector2 at = {}) {
        GameObject* object = UiObject(name, panel->transform(), {200, 100}, at);
        object->AddComponent<Graphic>();
        auto* button = object->AddComponent<Button>();
        button->onClick.AddListener([this, name] { journal.push_back(std::string(name) + " clicked"); });
        return button;
    }
    // The order matters: the state is set silently before the toggle joins, so joining while on
    // can turn another member off, and the listener comes last, so this toggle's own changes up to
    // then stay out of the journal.
    Toggle* AddToggle(const char* name, ToggleGroup* group, bool on, Vector2 at = {}) {
        GameObject* object = UiObject(name, panel->transform(), {100, 100}, at);
        object->AddComponent<Graphic>();
        auto* toggle = object->AddComponent<Toggle>();
        toggle->SetIsOnWithoutNotify(on);
        toggle->SetGroup(group);
        toggle->onValueChanged.AddListener(
            [this, name](bool v) { journal.push_back(std::string(name) + (v ? " on" : " off")); });
        return toggle;
    }
    void Click(Vector2 screen) {
        events->InjectClick(screen);
        world.Tick();
    }
    Lines Take() { return std::exchange(journal, {}); }
};

TEST(Selectable, InteractableThroughTheCanvasGroupChain) {
    struct Case {
        const char* name;
        bool own;            // the button's own flag
        bool panelGroup;     // the panel's group is interactable
        bool buttonGroup;    // a group on the button itself is interactable
        bool ignoreParents;  // the button's group ignores the panel's
        bool want;
    };
    // The button answers only if its own flag and the group on it allow it, and the panel's group
    // too unless the button's group ignores parents. In the fifth row the panel's false is
    // skipped, which leaves true.
    const Case cases[] = {
        {"all allow", true, true, true, false, true},
        {"own flag off", false, true, true, false, false},
        {"panel group off", true, false, true, false, false},
        {"own group off", true, true, false, false, false},
        {"own group ignores the panel's", true, false, true, true, true},
        {"ignoring does not lift its own", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Button* button = s.AddButton("ok");
        button->SetInteractable(c.own);
        s.panel->AddComponent<CanvasGroup>()->interactable = c.panelGroup;
        auto* own = button->gameObject()->AddComponent<CanvasGroup>();
        own->interactable = c.buttonGroup;
        own->ignoreParentGroups = c.ignoreParents;
        EXPECT_EQ(button->IsInteractable(), c.want);
        // The event system's click and the test press follow the same rule.
        s.Click({360, 640});
        button->Press();
        // Click and Press write one line each: 2 when interactable, 0 when not. A count of 1 would
        // mean the two paths disagree.
        EXPECT_EQ(s.Take().size(), c.want ? 2u : 0u);
    }
}

// No tick runs between a change and the next check, so an answer cached until the next frame would
// fail here. A disabled group no longer blocks even though its interactable flag is still false.
TEST(Selectable, AGroupTurnedOffOrDisabledIsReadAtEachCall) {
    Scene s;
    Button* button = s.AddButton("ok");
    auto* group = s.panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    group->SetEnabled(false);
    EXPECT_TRUE(button->IsInteractable());
    group->SetEnabled(true);
    group->interactable = true;
    EXPECT_TRUE(button->IsInteractable());
}

TEST(Button, ClickRunsAuthoredThenRunTimeListenersOnce) {
    Scene s;
    Button* button = s.AddButton("ok");
    // Added after the run-time listener that AddButton attached, yet expected to run before it:
    // the kind of listener decides the order, not the time of adding.
    button->onClick.AddPersistentListener([&] { s.journal.push_back("authored"); });
    s.Click({300, 660});
    EXPECT_EQ(s.Take(), (Lines{"authored", "ok clicked"}));
    // Pressed on one button and released on another: neither clicks.
    s.AddButton("other", {0, 300});
    // The press falls on "ok", centred at (360, 640); the release falls on "other", whose 200 x
    // 100 graphic is centred 300 higher, at (360, 940).
    s.events->InjectPointerDown({360, 640});
    s.events->InjectPointerUp({360, 940});
    s.world.Tick();
    EXPECT_TRUE(s.Take().empty());
    // A disabled or inactive button neither clicks nor presses.
    button->SetEnabled(false);
    s.Click({360, 640});
    button->Press();
    button->SetEnabled(true);
    button->gameObject()->SetActive(false);
    button->Press();
    EXPECT_TRUE(s.Take().empty());
}

TEST(Button, ACopyKeepsAuthoredListenersOnly) {
    Scene s;
    Button* button = s.AddButton("ok");
    button->onClick.AddPersistentListener([&] { s.journal.push_back("authored"); });
    // The copy's authored listener still refers to this scene's journal, so its Press can be read
    // there; the missing "ok clicked" shows that the run-time listener was not carried over.
    auto* copy = Object::Instantiate(button);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->onClick.GetPersistentEventCount(), 1);
    EXPECT_EQ(copy->onClick.listenerCount(), 0);
    copy->Press();
    EXPECT_EQ(s.Take(), (Lines{"authored"}));
}

TEST(Toggle, ClickFlipsAndNotifiesWithoutNotifyStaysSilent) {
    Scene s;
    Toggle* toggle = s.AddToggle("music", nullptr, false);
    auto* check = UiObject("check", toggle->transform())->AddComponent<Graphic>();
    // The check mark covers the toggle's whole 100 x 100 area, so it is taken out of raycasts to
    // leave the clicks to the toggle's own graphic.
    check->SetRaycastTarget(false);
    toggle->SetGraphic(check);
    EXPECT_EQ(check->rendererAlpha(), 0);
    s.Click({360, 640});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(check->rendererAlpha(), 1);
    s.Click({360, 640});
    EXPECT_EQ(s.Take(), (Lines{"music on", "music off"}));
    toggle->SetIsOnWithoutNotify(true);
    toggle->SetIsOn(true);  // no change, no call
    EXPECT_TRUE(s.Take().empty());
    EXPECT_EQ(check->rendererAlpha(), 1);
    toggle->SetInteractable(false);
    s.Click({360, 640});
    EXPECT_TRUE(toggle->isOn());
    toggle->SetIsOn(false);  // code may still set it
    EXPECT_EQ(s.Take(), (Lines{"music off"}));
}

TEST(ToggleGroup, OneOnAtATime) {
    Scene s;
    auto* group = s.panel->AddComponent<ToggleGroup>();
    // The toggles sit 200 apart, so their screen centres are x = 160, 360 and 560, which the
    // clicks below aim at.
    Toggle* a = s.AddToggle("a", group, true, {-200, 0});
    Toggle* b = s.AddToggle("b", group, false, {0, 0});
    Toggle* c = s.AddToggle("c", group, false, {200, 0});
    s.world.Tick();
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{a}));

    s.Click({360, 640});  // b
    EXPECT_EQ(s.Take(), (Lines{"a off", "b on"}));
    // Clicking the chosen one keeps it on and reports it on again.
    s.Click({360, 640});
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(s.Take(), (Lines{"b on"}));
    // Without notify, the others go off silently too.
    c->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(s.Take().empty());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{c}));

    group->allowSwitchOff = true;
    s.Click({560, 640});  // c
    EXPECT_EQ(s.Take(), (Lines{"c off"}));
    EXPECT_FALSE(group->AnyTogglesOn());
    group->allowSwitchOff = false;
    a->SetIsOn(true);
    group->SetAllTogglesOff();
    EXPECT_EQ(s.Take(), (Lines{"a on", "a off"}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST(ToggleGroup, MembershipFollowsEnablingAndTheGroupStartsValid) {
    Scene s;
    auto* group = s.panel->AddComponent<ToggleGroup>();
    Toggle* a = s.AddToggle("a", group, false, {-200, 0});
    Toggle* b = s.AddToggle("b", group, true, {0, 0});
    Toggle* c = s.AddToggle("c", group, true, {200, 0});  // turns b off as it joins on
    // c itself is missing here, since AddToggle set it on silently and joining does not report it.
    EXPECT_EQ(s.Take(), (Lines{"b off"}));
    EXPECT_EQ(group->toggles(), (std::vector<Toggle*>{a, b, c}));

    // A disabled toggle leaves the group; turning it on no longer affects the others.
    a->SetEnabled(false);
    a->SetIsOn(true);
    EXPECT_TRUE(c->isOn());
    EXPECT_EQ(group->toggles(), (std::vector<Toggle*>{b, c}));
    // Enabled again while on, it rejoins and turns the others off.
    a->SetEnabled(true);
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{a}));
    // "a on" comes from SetIsOn while a was disabled; rejoining adds only "c off" and does not
    // report a again.
    EXPECT_EQ(s.Take(), (Lines{"a on", "c off"}));

    // A group that starts with none on turns its first toggle on.
    Scene t;
    auto* tabs = t.panel->AddComponent<ToggleGroup>();
    Toggle* first = t.AddToggle("first", tabs, false);
    t.AddToggle("second", tabs, false);
    // The group picks its first toggle during this tick and notifies, since neither toggle was on
    // when added.
    t.world.Tick();
    EXPECT_TRUE(first->isOn());
    EXPECT_EQ(t.Take(), (Lines{"first on"}));

    // Moving a toggle to another group; a toggle not in the group is refused.
    auto* other = t.panel->AddComponent<ToggleGroup>();
    first->SetGroup(other);
    EXPECT_EQ(tabs->toggles().size(), 1u);
    EXPECT_EQ(other->toggles(), (std::vector<Toggle*>{first}));
    LogCapture log;
    tabs->NotifyToggleOn(first);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not in the group"));
    EXPECT_TRUE(first->isOn());
}

TEST(Slider, WritesAreClampedRoundedAndToldOnChange) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float write;
        float want;
        float normalized;
    };
    // Normalised values are (value - min) / (max - min): for -4 in -10 to -2 that is 6 / 8 = 0.75.
    // An empty or reversed range has no usable span, so its normalised value is 0.
    const Case cases[] = {
        {"inside", 0, 10, false, 2.5f, 2.5f, 0.25f},
        {"below", 0, 10, false, -3, 0, 0},
        {"above", 0, 10, false, 11, 10, 1},
        {"whole rounds to nearest", 0, 10, true, 2.6f, 3, 0.3f},
        {"whole halves to even", 0, 10, true, 2.5f, 2, 0.2f},
        {"negative range", -10, -2, false, -4, -4, 0.75f},
        {"empty range", 5, 5, false, 7, 5, 0},
        {"reversed range takes the minimum", 5, 1, false, 3, 5, 0},
        {"not a number takes the minimum", 1, 4, false, std::nanf(""), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto* slider = GameObject::Create("slider")->AddComponent<Slider>();
        slider->SetMaxValue(c.max);
        slider->SetMinValue(c.min);
        slider->SetWholeNumbers(c.whole);
        std::vector<float> told;
        // Attached after the range is set, so values rewritten by the range setters are not
        // counted.
        slider->onValueChanged.AddListener([&](float v) { told.push_back(v); });
        slider->SetValue(c.write);
        EXPECT_EQ(slider->value(), c.want);
        EXPECT_FLOAT_EQ(slider->normalizedValue(), c.normalized);
        slider->SetValue(c.write);  // the same write again tells nothing
        // At most one, not exactly one: in the empty range the slider already holds 5 before the
        // write, so nothing changes and nothing is told.
        EXPECT_LE(told.size(), 1u);
    }
}

TEST(Slider, RangeChangesRewriteTheValue) {
    TestWorld world;
    auto* slider = GameObject::Create("slider")->AddComponent<Slider>();
    std::vector<float> told;
    slider->onValueChanged.AddListener([&](float v) { told.push_back(v); });
    slider->SetMaxValue(100);
    slider->SetValue(40.4f);
    slider->SetWholeNumbers(true);
    slider->SetMaxValue(30);
    slider->SetMinValue(35);  // reversed: the minimum
    slider->SetMinValue(0);
    slider->SetValueWithoutNotify(10);
    EXPECT_EQ(slider->value(), 10);
    slider->SetNormalizedValue(0.5f);
    // Each entry is one change: 40.4 written, rounded to 40, cut to 30 by the new maximum, raised
    // to 35 by the reversed range, back to 30 once the minimum is 0. The silent 10 is absent, and
    // half of 0 to 30 gives 15.
    EXPECT_EQ(told, (std::vector<float>{40.4f, 40, 30, 35, 30, 15}));
}

}  // namespace
