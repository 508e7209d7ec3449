#include "ui/widgets/TweenScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"

namespace UITween {

using Engine::TweenMath::Finite;

void TweenScale::PlayOn(Engine::Transform* target, bool recompute) {
    if (!Playable(target, Finite(from) && Finite(to))) return;
    // The current scale comes from the tweener's own object, whatever the target.
    if (recompute) from = transform()->localScale() - to;
    target->SetLocalScale(from);
    tween = Engine::DOScale(target, to, time);
}

}  // namespace UITween
