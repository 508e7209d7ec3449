#pragma once
// Sets the local Euler angles to `from` and tweens the world rotation to `to` in the rotate mode.
// Played on another transform, the current angles are read from the tweener's own object.
#include "engine/core/Vector3.h"
#include "ui/widgets/UITweener.h"

namespace UITween {

class TweenRotate : public TweenerOf<TweenRotate, Engine::Vector3> {
public:
    Engine::RotateMode rotateMode = Engine::RotateMode::Fast;  // 0-3; another value is logged, Fast used

private:
    friend TweenerOf;
    void PlayOn(Engine::Transform* target, bool recompute);
};

}  // namespace UITween
