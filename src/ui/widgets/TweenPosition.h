#pragma once
// Tweens the local position (no snapping).
#include "engine/core/Vector3.h"
#include "ui/widgets/UITweener.h"

namespace UITween {

class TweenPosition : public TweenerOf<TweenPosition, Engine::Vector3> {
private:
    friend TweenerOf;
    void PlayOn(Engine::Transform* target, bool recompute);
};

}  // namespace UITween
