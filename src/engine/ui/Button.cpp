/*
 * Runs the click listeners, with pointer clicks passing through Press's checks.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& /*data*/) { Press(); }

}  // namespace Engine
