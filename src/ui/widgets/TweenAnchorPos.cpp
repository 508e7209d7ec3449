/*
 * Puts a rect transform at `from` and moves its anchored position to `to`, leaving the tween in
 * the shared `tween` field.
 */
#include "ui/widgets/TweenAnchorPos.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/RectTransform.h"

namespace UITween {

using Engine::TweenMath::Finite;

void TweenAnchorPos::PlayOn(Engine::Transform* target, bool recompute) {
    if (!Playable(target, Finite(from) && Finite(to))) return;
    // Only a rect transform has an anchored position, so a plain transform is logged and left
    // untouched.
    auto* rect = dynamic_cast<Engine::RectTransform*>(target);
    if (!rect) {
        Engine::Log::Error("TweenAnchorPos: " + target->gameObject()->name() + " has no rect transform");
        return;
    }
    if (recompute) from = rect->anchoredPosition() - to;
    rect->SetAnchoredPosition(from);
    tween = Engine::DOAnchorPos(rect, to, time);
}

}  // namespace UITween
