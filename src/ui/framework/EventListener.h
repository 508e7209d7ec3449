#pragma once
// The event trigger of its object that turns pointer events into plain callbacks: a click with
// click count 1 calls onClick, any later one onDoubleClick; down and up call onPress with true and
// false; exit calls onPointerExit. Each only when set. Those four events never reach trigger
// entries; the others do, as on any event trigger.
#include <functional>
#include <memory>

#include "engine/ui/EventTrigger.h"

namespace Corvane {

class EventListener : public Engine::EventTrigger {
public:
    using EventDelegate = std::function<void(Engine::GameObject*)>;
    using PressEventDelegate = std::function<void(Engine::GameObject*, bool)>;

    EventDelegate onClick;
    EventDelegate onDoubleClick;
    PressEventDelegate onPress;
    EventDelegate onPointerExit;

    // The object's listener, added when it has none; null for a missing or destroyed object.
    static EventListener* Get(Engine::GameObject* go);

    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnPointerExit(Engine::PointerEventData& data) override;

    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<EventListener>(*this);
    }
};

}  // namespace Corvane
