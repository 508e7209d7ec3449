/*
 * Checks the target and both ends, moves the transform to `from` at once, then tweens to `to`; a
 * recompute first overwrites the stored `from`.
 */
#include "ui/widgets/TweenPosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"

namespace UITween {

using Engine::TweenMath::Finite;

void TweenPosition::PlayOn(Engine::Transform* target, bool recompute) {
    if (!Playable(target, Finite(from) && Finite(to))) return;
    if (recompute) from = target->localPosition() - to;
    target->SetLocalPosition(from);
    tween = Engine::DOLocalMove(target, to, time);
}

}  // namespace UITween
