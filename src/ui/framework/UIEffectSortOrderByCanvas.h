#pragma once
// An effect that takes its base from the canvas it sits under: at the end of the frame it is
// enabled or moved (while active), the nearest canvas's sorting order. It never joins a mask.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "ui/framework/UIEffectSortOrder.h"

namespace Engine {
class Canvas;
}

namespace Corvane {

class UIEffectSortOrderByCanvas : public UIEffectSortOrder {
public:
    Engine::Handle<Engine::Canvas> canvas;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UIEffectSortOrderByCanvas>(*this);
    }

private:
    void Follow();
    Engine::Routine TakeBaseAtEndOfFrame();
};

}  // namespace Corvane
