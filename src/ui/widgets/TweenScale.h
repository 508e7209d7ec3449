#pragma once
// Tweens the local scale. Played on another transform, the current scale is read from the
// tweener's own object.
#include "engine/core/Vector3.h"
#include "ui/widgets/UITweener.h"

namespace UITween {

class TweenScale : public TweenerOf<TweenScale, Engine::Vector3> {
private:
    friend TweenerOf;
    void PlayOn(Engine::Transform* target, bool recompute);
};

}  // namespace UITween
