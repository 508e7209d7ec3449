#pragma once
// Puts the caret at the end of the text when its input field is selected: one frame after the
// selection (the field places its own caret first), without extending a selection.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventHandlers.h"

namespace Corvane {

class CursorMoveLast : public Engine::MonoBehaviour, public Engine::ISelectHandler {
public:
    void OnSelect(Engine::BaseEventData& data) override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<CursorMoveLast>(*this); }

private:
    Engine::Routine MoveLast();
};

}  // namespace Corvane
