/*
 * Every handler override funnels into Run with its own kind, and Run walks the entry list,
 * invoking the callbacks whose eventID matches. Pointer and axis data are passed on as
 * BaseEventData&, so one callback type serves all kinds and works on the very object the sender
 * passed in. The entries are the only state the trigger adds to its base, and a clone takes them
 * along.
 */
#pragma once
// A component that forwards the events its object receives to entries of callbacks, by kind.
// Kind ids 0-16 are the ones scripts pass (IsTriggerId). Entries of a kind run in entry order;
// entries added during a call wait for the next event. Implementing every
// handler, a trigger makes its object take presses, clicks and drags even without such entries.
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Signal.h"

namespace Engine {

// The values are written out because scripts pass them as plain numbers, so renumbering would
// redirect existing entries. A kind added after 16 also needs a wider IsTriggerId and an override
// that runs it.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

class EventTrigger : public MonoBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    // An entry whose eventID is left alone answers clicks. Several entries may share a kind, and
    // each of them runs.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        Signal<BaseEventData&> callback;
    };
    // Callbacks may change this list while Run walks it by index. The size is reread at each step,
    // so a list cut from three entries to one ends the walk.
    std::vector<Entry> triggers;

    // Meant for an id before it is cast to the enum: 0 and 16 pass, -1 and 17 do not.
    static bool IsTriggerId(int id) { return id >= 0 && id <= 16; }

    void OnPointerEnter(PointerEventData& data) override { Run(EventTriggerType::PointerEnter, data); }
    void OnPointerExit(PointerEventData& data) override { Run(EventTriggerType::PointerExit, data); }
    void OnPointerDown(PointerEventData& data) override { Run(EventTriggerType::PointerDown, data); }
    void OnPointerUp(PointerEventData& data) override { Run(EventTriggerType::PointerUp, data); }
    void OnPointerClick(PointerEventData& data) override { Run(EventTriggerType::PointerClick, data); }
    // Sent at the press, before the pointer has moved far enough for a drag to begin.
    void OnInitializePotentialDrag(PointerEventData& data) override {
        Run(EventTriggerType::InitializePotentialDrag, data);
    }
    void OnBeginDrag(PointerEventData& data) override { Run(EventTriggerType::BeginDrag, data); }
    void OnDrag(PointerEventData& data) override { Run(EventTriggerType::Drag, data); }
    void OnEndDrag(PointerEventData& data) override { Run(EventTriggerType::EndDrag, data); }
    void OnDrop(PointerEventData& data) override { Run(EventTriggerType::Drop, data); }
    void OnScroll(PointerEventData& data) override { Run(EventTriggerType::Scroll, data); }
    void OnUpdateSelected(BaseEventData& data) override { Run(EventTriggerType::UpdateSelected, data); }
    void OnSelect(BaseEventData& data) override { Run(EventTriggerType::Select, data); }
    void OnDeselect(BaseEventData& data) override { Run(EventTriggerType::Deselect, data); }
    void OnMove(AxisEventData& data) override { Run(EventTriggerType::Move, data); }
    void OnSubmit(BaseEventData& data) override { Run(EventTriggerType::Submit, data); }
    void OnCancel(BaseEventData& data) override { Run(EventTriggerType::Cancel, data); }

    EventTrigger() = default;
    // The copy holds its own list, so adding an entry to one trigger later leaves the other
    // unchanged.
    EventTrigger(const EventTrigger& other) : MonoBehaviour(other), triggers(other.triggers) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<EventTrigger>(*this); }

private:
    // A callback may have destroyed the trigger by the time this returns, so the overrides touch
    // no member after it.
    void Run(EventTriggerType kind, BaseEventData& data);
};

}  // namespace Engine
