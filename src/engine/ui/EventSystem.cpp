/*
 * Turns the frame's injected pointer input into handler calls on UI objects. For each event
 * ProcessInput first moves the pointer, which raycasts, updates enter and exit and continues a
 * drag, and then scrolls, presses or releases at the object found. pointer_ carries the state from
 * one event to the next, so Press prepares what Drag and Release rely on. Handlers may destroy
 * objects or this system, which is why targets are held as handles and read again after calls. The
 * selected object gets its update once the pointer events are done.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"

namespace Engine {

namespace {

// The enabled event systems of every world, in enable order (each leaves in its OnDisable,
// which also runs when its world ends).
std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

bool Holds(const std::vector<Handle<GameObject>>& chain, const GameObject* object) {
    return std::any_of(chain.begin(), chain.end(),
                       [&](const Handle<GameObject>& h) { return h.Get() == object; });
}

std::vector<Handle<GameObject>> ChainUp(GameObject* object) {
    std::vector<Handle<GameObject>> chain;
    // Nearest first, from the object itself to its root; EnterExit depends on this order.
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(t->gameObject());
    return chain;
}

}  // namespace

EventSystem* EventSystem::current() {
    const World* world = World::Current();
    // With several enabled in the current world, the one enabled first wins; the next takes over
    // when it is disabled.
    for (EventSystem* system : Enabled()) {
        if (system->gameObject()->world() == world) return system;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    Enabled().push_back(this);
    // Input with a lower sequence number was injected before this system was enabled and is
    // skipped, for pointers and keys alike.
    acceptFrom_ = Input::nextSequence();
    if (!inputHook_) {
        inputHook_ = gameObject()->world()->AddFrameHook(FramePhase::Input, [this] {
            // Each enabled system has a hook, but only the current one may act, or one press would
            // be handled twice.
            if (current() == this) ProcessInput();
        });
    }
}

void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
    if (inputHook_) gameObject()->world()->RemoveFrameHook(inputHook_);
    inputHook_ = 0;
}

void EventSystem::Queue(PointerEventKind kind, Vector2 position, Vector2 scroll) {
    if (!isActiveAndEnabled()) return;
    switch (kind) {
        case PointerEventKind::Down: Input::InjectPointerDown(position); break;
        case PointerEventKind::Up: Input::InjectPointerUp(position); break;
        case PointerEventKind::Move: Input::InjectPointerMove(position); break;
        case PointerEventKind::Scroll: Input::InjectScroll(position, scroll); break;
    }
}

void EventSystem::InjectKeyEvent(KeyEvent event) {
    if (!isActiveAndEnabled()) return;
    Input::InjectKeyEvent(event);
}

bool EventSystem::PopKeyEvent(KeyEvent& out) {
    const std::vector<KeyInput>& keys = Input::keyEvents();
    while (nextKey_ < keys.size() && keys[nextKey_].sequence < acceptFrom_) ++nextKey_;
    // nextKey_ moves past each key handed out, so callers within a frame share one reading
    // position and a key is delivered once.
    if (nextKey_ >= keys.size()) return false;
    out = keys[nextKey_++].event;
    return true;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    // The flag stays set through both handler calls, so a select or deselect handler that changes
    // the selection is refused instead of recursing.
    if (selecting_) {
        Log::Error("EventSystem: a selection was asked for while one is being made");
        return;
    }
    if (selected == selected_.Get()) return;
    selecting_ = true;
    const Handle<EventSystem> self(this);
    GameObject* old = selected_.Get();
    selectionData_.Reset();
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& x) { x.OnDeselect(selectionData_); });
    // The deselect handler may have destroyed this system, after which no member may be touched.
    if (!self.Get()) return;
    selected_ = selected;
    selectionData_.Reset();
    ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& x) { x.OnSelect(selectionData_); });
    if (self.Get()) selecting_ = false;
}

void EventSystem::UpdateSelected() {
    GameObject* selected = selected_.Get();
    if (!selected) return;
    selectionData_.Reset();
    ExecuteEvents::Execute<IUpdateSelectedHandler>(
        selected, [&](IUpdateSelectedHandler& x) { x.OnUpdateSelected(selectionData_); });
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) const {
    // Results already in out keep their place; only those added from here on are sorted.
    const size_t first = out.size();
    // Handles: a raycast filter may enable, disable or destroy raycasters.
    const auto& enabled = GraphicRaycaster::EnabledInOrder();
    const std::vector<Handle<GraphicRaycaster>> raycasters(enabled.begin(), enabled.end());
    for (const Handle<GraphicRaycaster>& h : raycasters) {
        GraphicRaycaster* raycaster = h.Get();
        if (raycaster && raycaster->isActiveAndEnabled()) raycaster->Raycast(screen, out);
    }
    // Front first: higher sorting order, then greater depth. Being stable, the sort leaves full
    // ties in raycaster order.
    std::stable_sort(out.begin() + ptrdiff_t(first), out.end(),
                     [](const RaycastResult& a, const RaycastResult& b) {
                         if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
                         return a.depth > b.depth;
                     });
}

void EventSystem::ProcessInput() {
    const Handle<EventSystem> self(this);
    nextKey_ = 0;
    // A copy: a handler may inject more input, which waits for the next frame.
    const std::vector<PointerInput> events = Input::pointerEvents();
    for (const PointerInput& e : events) {
        // Checked for each event, since a handler of the previous one may have disabled or
        // destroyed this system.
        if (!self.Get() || !isActiveAndEnabled()) return;
        if (e.sequence < acceptFrom_) continue;
        const bool primary = e.button == 0;
        // Other buttons neither press nor release, though moves and scrolls pass whatever their
        // button.
        if (!primary && (e.kind == PointerEventKind::Down || e.kind == PointerEventKind::Up)) continue;
        pointer_.Reset();
        // Runs before held_ changes: a press's own movement is not taken for a drag, while a
        // release still delivers its last stretch of drag before Release ends it.
        Move(e.position);
        if (e.kind == PointerEventKind::Scroll) {
            Scroll(e.scroll);
        } else if (e.kind == PointerEventKind::Down) {
            held_ = true;
            Press();
        } else if (e.kind == PointerEventKind::Up) {
            held_ = false;
            Release();
        }
    }
    if (self.Get() && isActiveAndEnabled()) UpdateSelected();
}

void EventSystem::Scroll(Vector2 delta) {
    pointer_.scrollDelta = delta;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(pointer_.pointerCurrentRaycast.object(),
                                                    [&](IScrollHandler& x) { x.OnScroll(pointer_); });
    pointer_.scrollDelta = {};
}

void EventSystem::Move(Vector2 position) {
    pointer_.delta = position - pointer_.position;
    pointer_.position = position;
    std::vector<RaycastResult> hits;
    RaycastAll(position, hits);
    // Over nothing, an empty result clears the previous target, so EnterExit sends the exits.
    pointer_.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    EnterExit(pointer_.pointerCurrentRaycast.object());
    Drag();
}

void EventSystem::EnterExit(GameObject* target) {
    GameObject* old = pointer_.pointerEnter.Get();
    if (old == target) return;
    const auto oldChain = ChainUp(old);
    const auto newChain = ChainUp(target);
    // Exits run upward and stop at the first ancestor shared with the new target. Going from A/B/C
    // to A/D, C and B are exited and D is entered, while A hears nothing.
    for (const Handle<GameObject>& h : oldChain) {
        GameObject* object = h.Get();
        if (!object || Holds(newChain, object)) break;
        ExecuteEvents::Execute<IPointerExitHandler>(
            object, [&](IPointerExitHandler& x) { x.OnPointerExit(pointer_); });
        std::erase(pointer_.hovered, h);
    }
    pointer_.pointerEnter = target;
    for (const Handle<GameObject>& h : newChain) {
        GameObject* object = h.Get();
        if (!object || Holds(oldChain, object)) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(
            object, [&](IPointerEnterHandler& x) { x.OnPointerEnter(pointer_); });
        pointer_.hovered.push_back(h);
    }
}

void EventSystem::Drag() {
    GameObject* dragged = pointer_.pointerDrag.Get();
    if (!held_ || !dragged) return;
    if (!pointer_.dragging) {
        const Vector2 moved = pointer_.position - pointer_.pressPosition;
        // Squared lengths are compared, which saves a root. Distance counts from the press point,
        // so many small moves add up to a drag.
        if (moved.x * moved.x + moved.y * moved.y < kDragThreshold * kDragThreshold) return;
        pointer_.dragging = true;
        // Once a drag begins, letting go over the same object no longer clicks it.
        pointer_.eligibleForClick = false;
        ExecuteEvents::Execute<IBeginDragHandler>(dragged,
                                                  [&](IBeginDragHandler& x) { x.OnBeginDrag(pointer_); });
    }
    // Read again because the begin handler may have destroyed the dragged object. An event without
    // movement sends no drag.
    if (GameObject* target = pointer_.pointerDrag.Get();
        target && (pointer_.delta.x != 0 || pointer_.delta.y != 0))
        ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler& x) { x.OnDrag(pointer_); });
}

void EventSystem::Press() {
    pointer_.pressPosition = pointer_.position;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
    pointer_.eligibleForClick = true;
    pointer_.dragging = false;
    pointer_.delta = {};
    GameObject* hit = pointer_.pointerCurrentRaycast.object();
    // Pressing outside the selected object clears the selection, while a hit that leads to the
    // same select handler keeps it.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != selected_.Get())
        SetSelectedGameObject(nullptr);
    // Read again, as a deselect handler may have destroyed the object that was hit.
    hit = pointer_.pointerCurrentRaycast.object();
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& x) { x.OnPointerDown(pointer_); });
    // When no down handler took the press, the click handler becomes the pressed object, so that
    // Release can match it.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    const double now = gameObject()->world()->time().unscaledTime;
    // The interval runs from the previous press, so quick presses on one object count 1, 2, 3; a
    // slower press or another object starts again at 1.
    if (press && press == pointer_.lastPress.Get() && now - pointer_.clickTime < kClickInterval) {
        ++pointer_.clickCount;
    } else {
        pointer_.clickCount = 1;
    }
    pointer_.clickTime = now;
    pointer_.pointerPress = press;
    pointer_.lastPress = press;
    pointer_.rawPointerPress = hit;
    pointer_.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (GameObject* dragged = pointer_.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            dragged, [&](IInitializePotentialDragHandler& x) { x.OnInitializePotentialDrag(pointer_); });
}

void EventSystem::Release() {
    // The pressed object hears the release even when the pointer has since left it.
    if (GameObject* press = pointer_.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                  [&](IPointerUpHandler& x) { x.OnPointerUp(pointer_); });
    GameObject* clickHandler =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(pointer_.pointerCurrentRaycast.object());
    GameObject* press = pointer_.pointerPress.Get();
    // A click needs press and release to resolve to the same click handler, with no drag begun
    // between them.
    if (press && press == clickHandler && pointer_.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& x) { x.OnPointerClick(pointer_); });
    if (pointer_.pointerDrag.Get() && pointer_.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(pointer_.pointerCurrentRaycast.object(),
                                                      [&](IDropHandler& x) { x.OnDrop(pointer_); });
        // The drop goes to the object under the pointer before the drag ends at its source, which
        // the drop handler may have destroyed.
        if (GameObject* dragged = pointer_.pointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(dragged,
                                                    [&](IEndDragHandler& x) { x.OnEndDrag(pointer_); });
    }
    pointer_.eligibleForClick = false;
    pointer_.pointerPress.Reset();
    pointer_.rawPointerPress.Reset();
    pointer_.pointerDrag.Reset();
    pointer_.dragging = false;
}

}  // namespace Engine
