#pragma once
// Tweens the anchored position of the object's rect transform (no snapping).
#include "engine/ui/Vector2.h"
#include "ui/widgets/UITweener.h"

namespace UITween {

class TweenAnchorPos : public TweenerOf<TweenAnchorPos, Engine::Vector2> {
private:
    friend TweenerOf;
    void PlayOn(Engine::Transform* target, bool recompute);
};

}  // namespace UITween
