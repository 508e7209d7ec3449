#pragma once
// Passes a click on to what lies below it: the first hit under the pointer that is not the
// topmost object, through the first click handler at or above that hit (so a click on a
// button's label reaches the button). It takes presses and releases itself, doing nothing.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Corvane {

class PassUI : public Engine::MonoBehaviour,
               public Engine::IPointerDownHandler,
               public Engine::IPointerUpHandler,
               public Engine::IPointerClickHandler {
public:
    // Set while a click is being passed on: a passed click that comes back is not passed again.
    bool hasPassedEvent = false;

    void OnPointerDown(Engine::PointerEventData&) override {}
    void OnPointerUp(Engine::PointerEventData&) override {}
    void OnPointerClick(Engine::PointerEventData& data) override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<PassUI>(*this); }
};

}  // namespace Corvane
