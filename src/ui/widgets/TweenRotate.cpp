/*
 * Turns the target to `from` at once and then tweens it to `to`, both given as Euler angles.
 */
#include "ui/widgets/TweenRotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"

namespace UITween {

using Engine::TweenMath::Finite;

void TweenRotate::PlayOn(Engine::Transform* target, bool recompute) {
    if (!Playable(target, Finite(from) && Finite(to))) return;
    Engine::RotateMode mode = Engine::RotateMode::Fast;
    // `mode` is preset because a value that RotateModeOf refuses must leave Fast in place.
    Engine::RotateModeOf(int(rotateMode), &mode);
    // The current angles come from the tweener's own object, whatever the target.
    if (recompute) from = Engine::EulerAngles(transform()->localRotation()) - to;
    target->SetLocalRotation(Engine::Quaternion::Euler(from.x, from.y, from.z));
    tween = Engine::DORotate(target, to, time, mode);
}

}  // namespace UITween
