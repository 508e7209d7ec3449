#pragma once
// Turns pointer events on its object into plain callbacks: a click with click count 1 calls
// onClick, any later one onDoubleClick; down and up call onPress with true and false; exit calls
// onPointerExit. Each only when set.
#include <functional>
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Corvane {

class EventListener : public Engine::MonoBehaviour,
                      public Engine::IPointerClickHandler,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler,
                      public Engine::IPointerExitHandler {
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

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<EventListener>(*this); }
};

}  // namespace Corvane
