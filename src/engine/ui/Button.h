#pragma once
// A control that runs its onClick listeners when clicked: by the event system (a pointer press
// and release on it without a drag) or by Press, which tests and key handling call. Either way
// nothing happens while the button is inactive or not interactable.
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Signal<> onClick;

    // Clicks the button as the pointer would.
    void Press();
    void OnPointerClick(PointerEventData& data) override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }
};

}  // namespace Engine
