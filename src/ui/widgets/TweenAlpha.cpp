/*
 * Starts a canvas group at `from` and fades it to `to`, once the target and both ends pass the
 * shared check.
 */
#include "ui/widgets/TweenAlpha.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"

namespace UITween {

using Engine::TweenMath::Finite;

void TweenAlpha::PlayOn(Engine::Transform* target, bool recompute) {
    if (!Playable(target, Finite(from) && Finite(to))) return;
    Engine::GameObject* object = target->gameObject();
    auto* group = object->GetComponent<Engine::CanvasGroup>();
    if (!group) group = object->AddComponent<Engine::CanvasGroup>();
    // Overwrites the stored start: an alpha of 1 with `to` at 0.25 gives 0.75.
    if (recompute) from = group->alpha - to;
    group->alpha = from;
    tween = Engine::DOFade(group, to, time);
}

}  // namespace UITween
