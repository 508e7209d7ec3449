#pragma once
// Base of the UI controls a user works (buttons, toggles, sliders). A control answers input only
// while it is active, enabled and interactable: its own flag, and every canvas group acting on
// its object allows interaction (the walk up stops after a group that ignores its parents). The
// target graphic is the graphic that shows the control's state; it is a reference only. A press on
// an interactable control selects it in the event system.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class Graphic;

class Selectable : public MonoBehaviour,
                   public IPointerDownHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    // Interactable and let through by the canvas groups, read at each call.
    bool IsInteractable() const;
    // Active in the hierarchy, enabled and woken.
    bool IsActive() const { return isActiveAndEnabled(); }

    void OnPointerDown(PointerEventData& data) override;
    void OnSelect(BaseEventData& /*data*/) override {}
    void OnDeselect(BaseEventData& /*data*/) override {}

protected:
    Selectable() = default;
    Selectable(const Selectable& other)
        : MonoBehaviour(other), interactable_(other.interactable_), targetGraphic_(other.targetGraphic_) {}

private:
    bool interactable_ = true;
    Handle<Graphic> targetGraphic_;
};

}  // namespace Engine
