#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

std::vector<std::string>* gJournal = nullptr;

// Writes "<object> <event>" for every pointer event it gets; clicks with their count.
struct Handler : MonoBehaviour,
                 IPointerEnterHandler,
                 IPointerExitHandler,
                 IPointerDownHandler,
                 IPointerUpHandler,
                 IPointerClickHandler,
                 IBeginDragHandler,
                 IDragHandler,
                 IEndDragHandler {
    void Note(const std::string& what) { gJournal->push_back(gameObject()->name() + " " + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData& data) override { Note("click " + std::to_string(data.clickCount)); }
    void OnBeginDrag(PointerEventData&) override { Note("begin drag"); }
    void OnDrag(PointerEventData& data) override { Note("drag " + std::to_string(int(data.position.x))); }
    void OnEndDrag(PointerEventData&) override { Note("end drag"); }
};

// Only clicks.
struct ClickOnly : MonoBehaviour, IPointerClickHandler {
    void OnPointerClick(PointerEventData&) override { gJournal->push_back(gameObject()->name() + " click"); }
};

Graphic* Box(const char* name, Transform* parent, Vector2 size, Vector2 at) {
    auto* object = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(object->transform());
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return object->AddComponent<Graphic>();
}

// A 720 x 1280 overlay canvas; a 200 x 100 button at the screen's centre (360, 640) with a
// label over its left half; the label has no handlers, so the button takes its events.
struct Scene {
    TestWorld world;
    std::vector<std::string> journal;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    Graphic* button = nullptr;
    Graphic* label = nullptr;

    Scene() {
        gJournal = &journal;
        auto* root = GameObject::Create("uiroot");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        button = Box("button", root->transform(), {200, 100}, {0, 0});
        button->gameObject()->AddComponent<Handler>();
        label = Box("label", button->transform(), {100, 100}, {-50, 0});
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    ~Scene() { gJournal = nullptr; }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

TEST(EventSystem, InjectedPointerIsHandledInTheNextInputPhase) {
    Scene s;
    s.events->InjectClick({300, 640});
    EXPECT_TRUE(s.journal.empty());
    EXPECT_FALSE(s.events->GetMouseButtonDown());
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "button down", "button up", "button click 1"}));
    EXPECT_TRUE(s.events->GetMouseButtonDown());
    EXPECT_TRUE(s.events->GetMouseButtonUp());
    EXPECT_FALSE(s.events->GetMouseButton());
    EXPECT_EQ(s.events->mousePosition(), (Vector2{300, 640}));
    EXPECT_EQ(s.events->pointer().pointerCurrentRaycast.object(), s.label->gameObject());
    s.world.Tick();
    EXPECT_FALSE(s.events->GetMouseButtonDown());
    EXPECT_FALSE(s.events->GetMouseButtonUp());
}

TEST(EventSystem, SharesTheEngineInput) {
    Scene s;
    // Injected through the engine's input: the event system handles it, and what it injects is
    // the engine's input state too.
    Input::InjectPointerDown({360, 640});
    Input::InjectPointerDown({360, 640}, 1);  // another button presses nothing in the UI
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "button down"}));
    EXPECT_TRUE(Input::GetMouseButton(1));
    s.events->InjectPointerUp({500, 100});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button exit", "button begin drag", "button drag 500", "button up", "button end drag"}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{500, 100}));
    EXPECT_EQ(s.events->mousePosition(), Input::mousePosition());
    // Input injected before the event system was enabled is not its own.
    s.events->SetEnabled(false);
    Input::InjectPointerDown({360, 640});
    Input::InjectPointerUp({360, 640});
    s.events->SetEnabled(true);
    s.world.Tick();
    EXPECT_TRUE(s.journal.empty());
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST(EventSystem, ClickCountWithinThreeTenthsOfASecondUnscaled) {
    struct Case {
        int framesBetween;
        float timeScale;
        int secondCount;
    };
    // 17 frames of 1/60 s are 0.283 s, 18 already reach 0.3; the time scale does not matter.
    for (const Case c :
         {Case{1, 1, 2}, Case{17, 1, 2}, Case{18, 1, 1}, Case{30, 1, 1}, Case{17, 0, 2}, Case{18, 4, 1}}) {
        Scene s;
        Time::SetTimeScale(c.timeScale);
        s.events->InjectClick({400, 640});
        s.world.Tick();
        s.world.Frames(c.framesBetween - 1);
        s.events->InjectClick({400, 640});
        s.world.Tick();
        const Lines lines = s.Take();
        EXPECT_EQ(lines.back(), "button click " + std::to_string(c.secondCount)) << c.framesBetween;
    }
    // A press on another object starts the count again.
    Scene s;
    auto* other = Box("other", s.canvas->transform(), {100, 100}, {0, 300});
    other->gameObject()->AddComponent<Handler>();
    s.events->InjectClick({360, 640});
    s.world.Tick();
    s.events->InjectClick({360, 940});
    s.world.Tick();
    s.events->InjectClick({360, 640});
    s.world.Tick();
    EXPECT_EQ(s.Take().back(), "button click 1");
}

TEST(EventSystem, ReleaseElsewhereOrAfterADragDoesNotClick) {
    Scene s;
    // Released elsewhere: far enough to be a drag too.
    s.events->InjectPointerDown({360, 640});
    s.events->InjectPointerUp({100, 100});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "button down", "button exit", "button begin drag",
                               "button drag 100", "button up", "button end drag"}));
    // Without a drag handler: pressed, released 5 px outside, no click.
    auto* plain = Box("plain", s.canvas->transform(), {100, 100}, {0, 400});
    plain->gameObject()->AddComponent<ClickOnly>();
    s.events->InjectPointerDown({405, 1040});
    s.events->InjectPointerUp({411, 1040});
    s.world.Tick();
    EXPECT_TRUE(s.Take().empty());

    // 9 px is no drag yet, 10 px is; the drag goes on outside the button.
    s.events->InjectPointerDown({360, 640});
    s.events->InjectPointerMove({369, 640});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "button down"}));
    s.events->InjectPointerMove({370, 640});
    s.events->InjectPointerMove({600, 640});
    s.events->InjectPointerUp({600, 640});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button begin drag", "button drag 370", "button exit", "button drag 600",
                               "button up", "button end drag"}));
    // Dragged back onto the button before release: still no click.
    s.events->InjectPointerDown({360, 640});
    s.events->InjectPointerMove({300, 640});
    s.events->InjectPointerUp({360, 640});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "button down", "button begin drag", "button drag 300",
                               "button drag 360", "button up", "button end drag"}));
}

TEST(EventSystem, EnterAndExitStopAtTheCommonAncestor) {
    Scene s;
    s.label->gameObject()->AddComponent<Handler>();
    s.events->InjectPointerMove({450, 640});  // the button's right half
    s.events->InjectPointerMove({300, 640});  // the label, inside the button
    s.events->InjectPointerMove({450, 640});
    s.events->InjectPointerMove({10, 10});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "label enter", "label exit", "button exit"}));
    // Coming straight onto the label enters from it upwards; its right edge is outside.
    s.events->InjectPointerMove({300, 640});
    s.events->InjectPointerMove({360, 700});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"label enter", "button enter", "label exit", "button exit"}));
}

TEST(EventSystem, DownGoesToTheFirstHandlerAtOrAboveAndClickNeedsTheSameHandler) {
    Scene s;
    // The button's down handler above the label takes the press; the first click handler at or
    // above the release point is the label's, another object: no click.
    s.label->gameObject()->AddComponent<ClickOnly>();
    s.events->InjectClick({300, 640});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "button down", "button up"}));

    // With only click handlers, the first at or above takes the press and the click.
    Scene t;
    auto* plain = Box("plain", t.canvas->transform(), {100, 100}, {0, 400});
    auto* inner = Box("inner", plain->transform(), {50, 50}, {0, 0});
    plain->gameObject()->AddComponent<ClickOnly>();
    t.events->InjectClick({360, 1040});
    t.world.Tick();
    EXPECT_EQ(t.Take(), (Lines{"plain click"}));
    EXPECT_EQ(t.events->pointer().rawPointerPress.Get(), nullptr);
    inner->SetRaycastTarget(false);
    t.events->InjectClick({360, 1040});
    t.world.Tick();
    EXPECT_EQ(t.Take(), (Lines{"plain click"}));
}

TEST(EventSystem, RaycastAllIsNearestFirstAndHonoursGroupsAndTargets) {
    Scene s;
    auto* top = GameObject::Create("top");
    auto* topCanvas = top->AddComponent<Canvas>();
    topCanvas->SetSortingOrder(5);
    top->AddComponent<GraphicRaycaster>();
    Box("popup", top->transform(), {50, 50}, {0, 0});
    std::vector<RaycastResult> hits;
    s.events->RaycastAll({350, 640}, hits);
    std::vector<std::string> names;
    for (const RaycastResult& h : hits) names.push_back(h.object()->name());
    EXPECT_EQ(names, (Lines{"popup", "label", "button"}));
    EXPECT_EQ(hits[0].sortingOrder, 5);
    EXPECT_EQ(hits[1].depth, 1);

    // A group that blocks no raycasts, a graphic that is no target, a disabled raycaster.
    s.button->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    hits.clear();
    s.events->RaycastAll({350, 640}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object()->name(), "popup");
    top->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    hits.clear();
    s.events->RaycastAll({350, 640}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(EventSystem, ADisabledEventSystemDropsItsInput) {
    Scene s;
    EXPECT_EQ(EventSystem::current(), s.events);
    s.events->InjectClick({360, 640});
    s.events->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    s.events->InjectClick({360, 640});
    s.world.Tick();
    s.events->SetEnabled(true);
    s.world.Tick();
    EXPECT_TRUE(s.journal.empty());
    // A handler destroyed between down and up is simply gone.
    s.events->InjectPointerDown({360, 640});
    s.world.Tick();
    Object::Destroy(s.button->gameObject());
    s.world.Tick();
    s.events->InjectPointerUp({360, 640});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "button down"}));
}

TEST(EventSystem, ACopyHandlesInputOnItsOwnOnceTheOriginalIsGone) {
    Scene s;
    auto* copy = Object::Instantiate(s.events->gameObject());
    auto* copied = copy->GetComponent<EventSystem>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(EventSystem::current(), s.events);
    Object::DestroyImmediate(s.events->gameObject());
    EXPECT_EQ(EventSystem::current(), copied);
    copied->InjectClick({400, 640});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "button down", "button up", "button click 1"}));
}

// Selection events, noted like the pointer ones.
struct Selecting : MonoBehaviour,
                   IPointerDownHandler,
                   ISelectHandler,
                   IDeselectHandler,
                   IUpdateSelectedHandler {
    void Note(const std::string& what) { gJournal->push_back(gameObject()->name() + " " + what); }
    void OnPointerDown(PointerEventData&) override {
        Note("down");
        EventSystem::current()->SetSelectedGameObject(gameObject());
    }
    void OnSelect(BaseEventData&) override { Note("select"); }
    void OnDeselect(BaseEventData&) override { Note("deselect"); }
    void OnUpdateSelected(BaseEventData&) override { Note("update selected"); }
};

struct Scrolling : MonoBehaviour, IScrollHandler, IDropHandler, IInitializePotentialDragHandler {
    void OnScroll(PointerEventData& data) override {
        gJournal->push_back(gameObject()->name() + " scroll " + std::to_string(int(data.scrollDelta.y)));
        data.Use();
    }
    void OnDrop(PointerEventData&) override { gJournal->push_back(gameObject()->name() + " drop"); }
    void OnInitializePotentialDrag(PointerEventData&) override {
        gJournal->push_back(gameObject()->name() + " potential drag");
    }
};

TEST(EventSystem, SelectionFollowsPressesAndHearsUpdateEveryFrame) {
    Scene s;
    auto* a = Box("a", s.canvas->transform(), {100, 100}, {0, 300});
    a->gameObject()->AddComponent<Selecting>();
    auto* b = Box("b", s.canvas->transform(), {100, 100}, {0, -300});
    b->gameObject()->AddComponent<Selecting>();
    s.events->InjectClick({360, 940});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"a down", "a select", "a update selected"}));
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"a update selected"}));
    // Pressing the selected object keeps it; pressing another moves the selection.
    s.events->InjectClick({360, 940});
    s.events->InjectClick({360, 340});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"a down", "a deselect", "b down", "b select", "b update selected"}));
    // A press on nothing selectable (the button) clears it.
    s.events->InjectClick({360, 640});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"button enter", "b deselect", "button down", "button up", "button click 1"}));
    EXPECT_EQ(s.events->currentSelectedGameObject(), nullptr);
    // Set by code; again the same object does nothing.
    s.events->SetSelectedGameObject(a->gameObject());
    s.events->SetSelectedGameObject(a->gameObject());
    EXPECT_EQ(s.Take(), (Lines{"a select"}));
    Object::DestroyImmediate(a->gameObject());
    s.world.Tick();
    EXPECT_TRUE(s.Take().empty());
}

TEST(EventSystem, ScrollDropAndPotentialDragFindTheirHandlers) {
    Scene s;
    auto* list = Box("list", s.canvas->transform(), {300, 300}, {0, 400});
    list->gameObject()->AddComponent<Scrolling>();
    auto* item = Box("item", list->transform(), {100, 100}, {0, 0});
    item->gameObject()->AddComponent<Handler>();
    s.events->InjectScroll({360, 1040}, {0, -3});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"item enter", "list scroll -3"}));
    // A drag from the button dropped onto the list's item reaches the list's drop handler.
    s.events->InjectPointerDown({360, 640});
    s.events->InjectPointerMove({360, 1040});
    s.events->InjectPointerUp({360, 1040});
    s.world.Tick();
    EXPECT_EQ(s.Take(),
              (Lines{"item exit", "button enter", "button down", "button exit", "item enter",
                     "button begin drag", "button drag 360", "button up", "list drop", "button end drag"}));
    // A press on the item: the item's handler is the drag handler, so the list hears no potential
    // drag; an object that is both hears it once per press.
    s.events->InjectPointerDown({360, 1040});
    s.world.Tick();
    EXPECT_EQ(s.Take(), (Lines{"item down"}));
    EXPECT_EQ(s.events->pointer().pointerDrag.Get(), item->gameObject());
    s.events->InjectPointerUp({360, 1040});
    auto* other = Box("other", s.canvas->transform(), {50, 50}, {-300, 0});
    other->gameObject()->AddComponent<Scrolling>();
    other->gameObject()->AddComponent<Handler>();
    s.events->InjectPointerDown({60, 640});
    s.world.Tick();
    const Lines lines = s.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "other potential drag"), 1);
}

TEST(EventTrigger, EntriesRunByKindForEveryEventTheObjectGets) {
    Scene s;
    auto* trigger = s.label->gameObject()->AddComponent<EventTrigger>();
    std::vector<int> kinds;
    for (int id : {4, 0, 2, 3, 1, 13, 5, 14, 7, 9, 8, 10, 12, 4}) {
        ASSERT_TRUE(EventTrigger::IsTriggerId(id));
        EventTrigger::Entry entry;
        entry.eventID = EventTriggerType(id);
        entry.callback.AddListener([&kinds, id](BaseEventData&) { kinds.push_back(id); });
        trigger->triggers.push_back(std::move(entry));
    }
    for (int id : {-1, 17}) EXPECT_FALSE(EventTrigger::IsTriggerId(id));
    s.events->InjectClick({300, 640});
    s.world.Tick();
    // The label now takes the press itself (its trigger handles down), so the button stays quiet.
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 12, 3, 4, 4}));
    EXPECT_EQ(s.Take(), (Lines{"button enter"}));
    kinds.clear();
    s.events->InjectPointerDown({300, 640});
    s.events->InjectPointerMove({300, 680});
    s.events->InjectScroll({300, 680}, {0, 1});
    s.events->InjectPointerUp({10, 10});
    s.world.Tick();
    EXPECT_EQ(kinds, (std::vector<int>{2, 12, 13, 5, 7, 1, 5, 3, 14}));
    s.Take();
    // Selection kinds; an entry that destroys the trigger stops the rest harmlessly.
    kinds.clear();
    s.events->SetSelectedGameObject(s.label->gameObject());
    s.world.Tick();
    EventTrigger::Entry killer;
    killer.eventID = EventTriggerType::Deselect;
    killer.callback.AddListener([&](BaseEventData&) { Object::DestroyImmediate(trigger); });
    trigger->triggers.insert(trigger->triggers.begin(), std::move(killer));
    s.events->SetSelectedGameObject(nullptr);
    EXPECT_EQ(kinds, (std::vector<int>{9, 8}));
    EXPECT_EQ(s.label->gameObject()->GetComponent<EventTrigger>(), nullptr);
}

// Accepts points left of a screen x only: a shaped hit area.
struct LeftOf : MonoBehaviour, ICanvasRaycastFilter {
    float x = 0;
    bool IsRaycastLocationValid(Vector2 screen, const Camera*) override { return screen.x < x; }
};

TEST(EventSystem, RaycastFiltersAtOrAboveMustAllAccept) {
    struct Case {
        const char* name;
        Vector2 point;
        bool hit;
    };
    // A 100 x 100 masked viewport at the centre holds a 300 x 100 row; a filter on the row accepts
    // points left of x = 390; a nested canvas that overrides sorting is not looked above.
    Scene s;
    auto* viewport = Box("viewport", s.canvas->transform(), {100, 100}, {0, 300});
    viewport->SetRaycastTarget(false);
    auto* mask = viewport->gameObject()->AddComponent<Mask>();
    auto* row = Box("row", viewport->transform(), {300, 100}, {0, 0});
    row->gameObject()->AddComponent<LeftOf>()->x = 390;
    auto* pop = Box("pop", viewport->transform(), {300, 20}, {0, 100});
    auto* popCanvas = pop->gameObject()->AddComponent<Canvas>();
    popCanvas->SetOverrideSorting(true);
    pop->gameObject()->AddComponent<GraphicRaycaster>();
    const Case cases[] = {
        {"inside both", {350, 940}, true},
        {"right of the filter", {395, 940}, false},
        {"outside the mask", {300, 940}, false},
    };
    auto hitsRow = [&](Vector2 p) {
        std::vector<RaycastResult> hits;
        s.events->RaycastAll(p, hits);
        return std::any_of(hits.begin(), hits.end(),
                           [&](const RaycastResult& h) { return h.object() == row->gameObject(); });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hitsRow(c.point), c.hit);
    }
    // The masked pop-up outside its mask's rect still hits: its canvas ends the walk up.
    std::vector<RaycastResult> hits;
    s.events->RaycastAll({250, 1040}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().object(), pop->gameObject());
    EXPECT_EQ(hits.front().eventCamera.Get(), nullptr);  // an overlay
    // A disabled mask or filter accepts everything.
    mask->SetEnabled(false);
    row->gameObject()->GetComponent<LeftOf>()->SetEnabled(false);
    EXPECT_TRUE(hitsRow({300, 940}));
    EXPECT_TRUE(hitsRow({450, 940}));
    EXPECT_TRUE(viewport->gameObject()->GetComponent<Mask>()->graphic());
    EXPECT_FALSE(mask->MaskEnabled());
}

}  // namespace
