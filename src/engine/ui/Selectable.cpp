/*
 * Turns a left press on a usable control into the event system's selection, asking the canvas
 * groups again at each press.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

Graphic* Selectable::targetGraphic() const { return targetGraphic_.Get(); }

void Selectable::SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    // With no current event system the press changes nothing, and whatever was selected stays so.
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(gameObject());
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

}  // namespace Engine
