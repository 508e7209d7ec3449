/*
 * Checks how UI events reach script functions and native callbacks. Each test builds a fresh Scene
 * and wires functions to a control or a plain box. It then either changes the control directly or
 * injects pointer input and ticks the world. The fake script records what was called, and Calls()
 * turns those records into text for comparison. UIEvent::togs and UIEvent::sliders are shared by
 * all tests, so Scene empties them when it starts and when it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/sound/SoundManager.h"
#include "ui/FakeUiScript.h"
#include "ui/framework/EventListener.h"
#include "ui/framework/EventTriggerCsListener.h"
#include "ui/framework/PassUI.h"
#include "ui/framework/UIButtonSound.h"
#include "ui/framework/UIEvent.h"
#include "ui/framework/UIHandler.h"

using namespace Corvane;
using Corvane::Testing::FakeUiScript;
using Engine::GameObject;
using Engine::Vector2;

namespace {

// A 720 x 1280 overlay canvas with an event system; boxes are placed by their centre's offset
// from the screen's centre (360, 640).
struct Scene {
    // Declared first, so the world exists before the constructor body creates objects in it, and
    // is destroyed last, after the script fake.
    Engine::TestWorld world;
    FakeUiScript script;
    // Scene never deletes these two objects itself; it only keeps pointers to what it created in
    // the world.
    GameObject* root = nullptr;
    Engine::EventSystem* events = nullptr;

    Scene() {
        root = GameObject::CreateWith<Engine::RectTransform>("uiroot");
        root->AddComponent<Engine::Canvas>();
        root->AddComponent<Engine::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        UIEvent::togs.clear();
        UIEvent::sliders.clear();
    }
    ~Scene() {
        // A destructor's body runs before the members are destroyed, so the lists are emptied
        // while the world and its controls still exist.
        UIEvent::togs.clear();
        UIEvent::sliders.clear();
    }
    // A null parent means the canvas root. With the default size and place a box spans x 260 to
    // 460 and y 590 to 690, so the default Click() lands in its middle and a pointer at (10, 10)
    // is off it.
    GameObject* Box(const char* name, GameObject* parent, Vector2 size = {200, 100}, Vector2 at = {0, 0}) {
        auto* go = GameObject::CreateWith<Engine::RectTransform>(name, (parent ? parent : root)->transform());
        auto* rect = static_cast<Engine::RectTransform*>(go->transform());
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        // The graphic is what the raycaster can hit; the pointer tests on plain boxes depend on
        // it.
        go->AddComponent<Engine::Graphic>();
        return go;
    }
    // The name must be among the fake's globals before it is looked up. The reference belongs to
    // the state current at this moment, so one fetched before CloseState() is dead afterwards.
    ScriptRef Fn(const std::string& name) {
        script.globals.insert(name);
        return script.GetFunction(script.CurrentState(), name);
    }
    void Click(Vector2 at = {360, 640}) {
        events->InjectClick(at);
        world.Tick();
    }
    // "fn(arg, arg...)" for every call, objects by name.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const auto& c : script.calls) {
            std::string line = c.function + "(";
            for (size_t i = 0; i < c.args.size(); ++i) {
                if (i) line += ", ";
                const UiValue& v = c.args[i];
                // Numbers are cut to one decimal and then to three characters: 4 prints as
                // "4.000000" and is kept as "4.0". That suits values from 0 to below 10; 12 would
                // come out as "12.". A null object prints as "nil", and a kind not listed here as
                // "?".
                if (auto* o = std::get_if<GameObject*>(&v))
                    line += *o ? (*o)->name() : "nil";
                else if (auto* b = std::get_if<bool>(&v))
                    line += *b ? "true" : "false";
                else if (auto* d = std::get_if<double>(&v))
                    line += std::to_string(int(*d * 10) / 10.0).substr(0, 3);
                else if (std::get_if<const Engine::PointerEventData*>(&v))
                    line += "data";
                else
                    line += "?";
            }
            out.push_back(line + ")");
        }
        // Emptying the record makes each Calls() report only what happened since the one before,
        // so a second call in a row returns nothing.
        script.calls.clear();
        return out;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(UIEvent, EachAddCallsItsFunctionWithTheControlsValues) {
    Scene s;
    auto* button = s.Box("b", nullptr)->AddComponent<Engine::Button>();
    auto* toggle = s.Box("t", nullptr)->AddComponent<Engine::Toggle>();
    auto* slider = s.Box("s", nullptr)->AddComponent<Engine::Slider>();
    UIEvent::AddButtonClick(button->gameObject(), s.Fn("click"));
    // The extra number reaches the script after the control's own arguments, and as a double: 4
    // arrives as 4.0 behind the button, 7 as 7.0 behind the toggle and its state.
    UIEvent::AddButtonClick(button->gameObject(), 4, s.Fn("clickParam"));
    UIEvent::AddToggleClick(toggle->gameObject(), s.Fn("tog"));
    UIEvent::AddToggleClick(toggle->gameObject(), 7, s.Fn("togParam"));
    UIEvent::AddSliderValueChanged(slider->gameObject(), s.Fn("slide"));

    // Listeners run inside these three calls, so no tick is needed before the check. Functions on
    // the same control run in the order they were added.
    button->Press();
    toggle->SetIsOn(true);
    slider->SetValue(0.5f);
    EXPECT_EQ(s.Calls(), (Lines{"click(b)", "clickParam(b, 4.0)", "tog(t, true)", "togParam(t, true, 7.0)",
                                "slide(s, 0.5)"}));
    // The list grows by one for each registration, not for each toggle: the single toggle was
    // registered twice and is listed twice.
    EXPECT_EQ(UIEvent::togs.size(), 2u);
    EXPECT_EQ(UIEvent::sliders.size(), 1u);
}

TEST(UIEvent, ListenersAccumulateAndTheClearsRemoveEveryRunTimeOne) {
    Scene s;
    auto* button = s.Box("b", nullptr)->AddComponent<Engine::Button>();
    int authored = 0;
    // A persistent listener is not touched by ClearButtonClick(), so it counts the press before
    // the clear and the one after it, 2 in all, while both script functions fall silent.
    button->onClick.AddPersistentListener([&] { ++authored; });
    UIEvent::AddButtonClick(button->gameObject(), s.Fn("one"));
    UIEvent::AddButtonClick(button->gameObject(), s.Fn("two"));
    button->Press();
    EXPECT_EQ(s.Calls(), (Lines{"one(b)", "two(b)"}));
    UIEvent::ClearButtonClick(button->gameObject());
    button->Press();
    EXPECT_TRUE(s.Calls().empty());
    EXPECT_EQ(authored, 2);

    // A toggle registered twice and cleared once loses all its listeners but stays listed once.
    auto* toggle = s.Box("t", nullptr)->AddComponent<Engine::Toggle>();
    UIEvent::AddToggleClick(toggle->gameObject(), s.Fn("tog"));
    UIEvent::AddToggleClick(toggle->gameObject(), s.Fn("tog"));
    UIEvent::ClearToggleClick(toggle->gameObject());
    toggle->SetIsOn(true);
    EXPECT_TRUE(s.Calls().empty());
    ASSERT_EQ(UIEvent::togs.size(), 1u);
    EXPECT_EQ(UIEvent::togs[0].Get(), toggle);

    auto* slider = s.Box("s", nullptr)->AddComponent<Engine::Slider>();
    UIEvent::AddSliderValueChanged(slider->gameObject(), s.Fn("slide"));
    // The toggle is now listed twice again, once from the entry left over above and once from this
    // call; ClearAll() has to remove both.
    UIEvent::AddToggleClick(toggle->gameObject(), s.Fn("tog"));
    UIEvent::ClearAll();
    slider->SetValue(1);
    // The toggle was switched on earlier, so this is a real change of value, and the silence can
    // only come from the removed listeners.
    toggle->SetIsOn(false);
    EXPECT_TRUE(s.Calls().empty());
    EXPECT_TRUE(UIEvent::togs.empty());
    EXPECT_TRUE(UIEvent::sliders.empty());
}

TEST(UIEvent, MissingObjectsFunctionsAndControlsAreIgnored) {
    Scene s;
    GameObject* plain = s.Box("plain", nullptr);
    auto* button = s.Box("b", nullptr)->AddComponent<Engine::Button>();
    // Fetched before the state closes, so this reference is dead when it is used below, while the
    // functions fetched after the close belong to the state that is current then.
    ScriptRef dead = s.Fn("dead");
    s.script.CloseState();
    UIEvent::AddButtonClick(nullptr, s.Fn("f"));
    UIEvent::AddButtonClick(plain, s.Fn("f"));
    UIEvent::AddToggleClick(plain, s.Fn("f"));
    UIEvent::AddSliderValueChanged(plain, s.Fn("f"));
    UIEvent::AddScrollRectValueChanged(plain, s.Fn("f"));
    UIEvent::AddButtonClick(button->gameObject(), dead);
    UIEvent::AddButtonClick(button->gameObject(), nullptr);
    UIEvent::ClearButtonClick(nullptr);
    UIEvent::ClearToggleClick(plain);
    UIEvent::ClearSliderValueChanged(nullptr);
    UIEvent::ClearScrollRectValueChanged(plain);
    UIEvent::RegistPress(nullptr, s.Fn("f"));
    // The dead and the null function are both turned away when they are added. If they were merely
    // skipped at the press, the count would be 2.
    EXPECT_EQ(button->onClick.listenerCount(), 0);
    EXPECT_TRUE(UIEvent::togs.empty());
    EXPECT_EQ(plain->GetComponent<EventListener>(), nullptr);
}

TEST(UIEvent, RegistPressKeepsOnlyTheLastFunction) {
    Scene s;
    GameObject* pad = s.Box("pad", nullptr);
    UIEvent::RegistPress(pad, s.Fn("first"));
    // The second call reuses the EventListener component that the first one added and replaces its
    // function, so one component remains and "first" is never called.
    UIEvent::RegistPress(pad, s.Fn("second"));
    EXPECT_EQ(pad->GetComponents<EventListener>().size(), 1u);
    // Press and release are handled in separate ticks, and the same function hears of both: true
    // for down, false for up.
    s.events->InjectPointerDown({360, 640});
    s.world.Tick();
    s.events->InjectPointerUp({360, 640});
    s.world.Tick();
    EXPECT_EQ(s.Calls(), (Lines{"second(true)", "second(false)"}));
}

TEST(EventListener, AClickThenADoubleClick) {
    Scene s;
    GameObject* pad = s.Box("pad", nullptr);
    Lines seen;
    // The first Get() adds the component and later ones return the same pointer; a null object
    // gives null.
    EventListener* listener = EventListener::Get(pad);
    EXPECT_EQ(EventListener::Get(pad), listener);
    listener->onClick = [&](GameObject* go) { seen.push_back("click " + go->name()); };
    listener->onDoubleClick = [&](GameObject* go) { seen.push_back("double " + go->name()); };
    listener->onPointerExit = [&](GameObject* go) { seen.push_back("exit " + go->name()); };
    // The second click follows one tick after the first and is reported as a double click instead
    // of a click, so two clicks leave two lines, not three.
    s.Click();
    s.Click();
    // This point lies outside the pad, so the pointer leaves it and the exit callback runs.
    s.events->InjectPointerMove({10, 10});
    s.world.Tick();
    EXPECT_EQ(seen, (Lines{"click pad", "double pad", "exit pad"}));
    EXPECT_EQ(EventListener::Get(nullptr), nullptr);
}

TEST(PassUI, AClickOnTheCoverReachesTheButtonBelowOnce) {
    Scene s;
    auto* button = s.Box("button", nullptr)->AddComponent<Engine::Button>();
    s.Box("label", button->gameObject(), {100, 100});  // the label is what lies under the cover
    // Created after the button under the same root and as large as the screen, so it lies on top
    // and takes the click first.
    GameObject* cover = s.Box("cover", nullptr, {720, 1280});
    cover->AddComponent<PassUI>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    s.Click();
    // The label and the button's own box both lie under the clicked point, yet the button must be
    // clicked once, not once for each of them.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(cover->GetComponent<PassUI>()->hasPassedEvent);
}

TEST(PassUI, AClickPassedOnToTheCoverItselfIsNotPassedAgain) {
    Scene s;
    auto* button = s.Box("button", nullptr)->AddComponent<Engine::Button>();
    GameObject* cover = s.Box("cover", nullptr, {720, 1280});
    auto* pass = cover->AddComponent<PassUI>();
    s.Box("hole", cover);  // on top, without handlers: the cover takes its click
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    s.Click();  // the first hit below the top is the cover itself: only it receives the click
    // From the top the hits are the hole, the cover and then the button. The pass goes no further
    // than the cover, so the button hears nothing.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(pass->hasPassedEvent);
}

TEST(UIHandler, ScriptListenersAccumulateAndGetThePointerData) {
    Scene s;
    GameObject* pad = s.Box("pad", nullptr);
    auto* handler = pad->AddComponent<UIHandler>();
    handler->AddPointerDownEvent(s.Fn("down"));
    handler->AddPointerDownEvent(s.Fn("down2"));
    handler->AddPointerUpEvent(s.Fn("up"));
    handler->AddPointerClick(s.Fn("click"));
    handler->AddPointerEnterEvent(s.Fn("enter"));
    handler->AddPointerExitEvent(nullptr);  // an empty reference calls nothing
    s.Click();
    // The order is that of the pointer's moments, enter first and click last; two functions for
    // the same moment keep the order in which they were added.
    EXPECT_EQ(s.Calls(), (Lines{"enter(data)", "down(data)", "down2(data)", "up(data)", "click(data)"}));

    handler->AddBeginDragEvent(s.Fn("begin"));
    handler->AddDragEvent(s.Fn("drag"));
    handler->AddEndDragEvent(s.Fn("end"));
    // All three inputs are handled in one tick. The 20 units between press and release are enough
    // to count as a drag.
    s.events->InjectPointerDown({360, 640});
    s.events->InjectPointerMove({380, 640});
    s.events->InjectPointerUp({380, 640});
    s.world.Tick();
    // Kept in a variable because Calls() empties the record and three searches follow. They look
    // for single lines since the functions added earlier are still registered and add lines of
    // their own.
    const Lines calls = s.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "begin(data)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "drag(data)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "end(data)"), calls.end());
}

TEST(UIButtonSound, PlaysTheClickSoundOnlyWhileTheControlIsInteractable) {
    Scene s;
    GameObject* manager = GameObject::Create("GameManager");
    auto* sound = manager->AddComponent<SoundManager>();
    // AppFacade is one shared instance that outlives this test, while the sound manager belongs to
    // this test's world; hence the RemoveManager() at the end.
    AppFacade::Instance().AddManager(ManagerName::Sound, sound);
    auto* button = s.Box("button", nullptr)->AddComponent<Engine::Button>();
    // The object is inactive while the component is added and its button field is filled, so the
    // component wakes with the button already set.
    button->gameObject()->SetActive(false);
    auto* clickSound = button->gameObject()->AddComponent<UIButtonSound>();
    clickSound->button = TreeRef(static_cast<Engine::Component*>(button));
    button->gameObject()->SetActive(true);
    EXPECT_EQ(clickSound->type, ClickType::Button);

    button->SetInteractable(false);
    // Here the object is active and under the pointer, so only the interactable flag keeps the
    // sound from playing.
    s.Click();
    EXPECT_TRUE(sound->soundEffectNames.empty());
    button->SetInteractable(true);
    s.Click();
    ASSERT_EQ(sound->soundEffectNames.size(), 1u);
    EXPECT_EQ(sound->soundEffectNames[0].name, "sound_click");
    AppFacade::Instance().RemoveManager(ManagerName::Sound);
}

TEST(EventTriggerCsListener, EntriesCallTheirFunctionsAndComeOffOneByOne) {
    Scene s;
    struct Id {
        Engine::EventTriggerType kind;
        int32_t id;
    };
    // These are the numbers AddTriggerEntry(), Contains() and ReMove() take for an event kind. The
    // largest one sampled is 16, and 17 is refused further down.
    for (const Id c :
         {Id{Engine::EventTriggerType::PointerEnter, 0}, Id{Engine::EventTriggerType::PointerClick, 4},
          Id{Engine::EventTriggerType::Scroll, 7}, Id{Engine::EventTriggerType::InitializePotentialDrag, 12},
          Id{Engine::EventTriggerType::Cancel, 16}}) {
        EXPECT_EQ(EventTriggerCsListener::GetEventTriggerId(c.kind), c.id);
    }
    GameObject* pad = s.Box("pad", nullptr);
    EventTriggerCsListener::AddTriggerEntry(4, pad, s.Fn("click"));
    EventTriggerCsListener::AddTriggerEntry(4, pad, s.Fn("click2"));
    EventTriggerCsListener::AddTriggerEntry(2, pad, s.Fn("down"));
    EXPECT_TRUE(EventTriggerCsListener::Contains(4, pad));
    EXPECT_FALSE(EventTriggerCsListener::Contains(3, pad));
    s.Click();
    // The down entry was added last but runs first, because the pointer's order decides between
    // kinds and the order of adding only within one kind.
    EXPECT_EQ(s.Calls(), (Lines{"down(data)", "click(data)", "click2(data)"}));
    // One call takes off one entry, the oldest of that kind: "click" goes and "click2" stays.
    EventTriggerCsListener::ReMove(4, pad);
    s.Click();
    EXPECT_EQ(s.Calls(), (Lines{"down(data)", "click2(data)"}));

    Engine::LogCapture log;
    EventTriggerCsListener::AddTriggerEntry(17, pad, s.Fn("x"));
    EventTriggerCsListener::AddTriggerEntry(-1, pad, s.Fn("x"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no event kind 17"));
    // A missing object or function is tolerated by each of these calls, and asking about a null
    // object answers false.
    EventTriggerCsListener::AddTriggerEntry(4, nullptr, s.Fn("x"));
    EventTriggerCsListener::AddTriggerEntry(4, pad, nullptr);
    EventTriggerCsListener::ReMove(4, nullptr);
    EXPECT_FALSE(EventTriggerCsListener::Contains(4, nullptr));
    // The function is alive when its entry is added. The entries for 2 and 4 hold functions of the
    // same state, so closing it silences them as well and the last click records nothing.
    ScriptRef dying = s.Fn("dying");
    EventTriggerCsListener::AddTriggerEntry(3, pad, dying);
    s.script.CloseState();  // the function's state closed: the entry calls nothing
    s.Click();
    EXPECT_TRUE(s.Calls().empty());
}

TEST(EventTriggerCsListener, OnAListenersObjectThePointerEntriesNeverFire) {
    Scene s;
    GameObject* pad = s.Box("pad", nullptr);
    EventListener* listener = EventListener::Get(pad);
    int clicks = 0;
    listener->onClick = [&](GameObject*) { ++clicks; };
    for (int id : {1, 2, 3, 4})
        EventTriggerCsListener::AddTriggerEntry(id, pad, s.Fn("entry" + std::to_string(id)));
    EventTriggerCsListener::AddTriggerEntry(0, pad, s.Fn("enter"));
    EXPECT_EQ(pad->GetComponents<Engine::EventTrigger>().size(), 1u);  // the listener is the trigger
    s.Click();
    // Leaving the pad is part of the check: after a click and an exit, the enter entry is still
    // the only one that has run, and the listener's own onClick has counted the click.
    s.events->InjectPointerMove({10, 10});
    s.world.Tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s.Calls(), (Lines{"enter(data)"}));
}
