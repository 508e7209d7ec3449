#pragma once
// Fades the alpha of the object's canvas group (one is added when missing).
#include "ui/widgets/UITweener.h"

namespace UITween {

class TweenAlpha : public TweenerOf<TweenAlpha, float> {
private:
    friend TweenerOf;
    void PlayOn(Engine::Transform* target, bool recompute);
};

}  // namespace UITween
