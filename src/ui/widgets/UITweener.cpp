/*
 * Enabling plays first and applies the common settings second, because they go onto the handle
 * that the play leaves in `tween`. The id given there is the one disabling kills by, which ties a
 * tween's life to this component. Playable is the check a kind can make before it touches its
 * target.
 */
#include "ui/widgets/UITweener.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace UITween {

void UITweener::Set() {
    // The base Play() makes no tween, so there may be nothing to set.
    if (!tween.handle()) return;
    if (isCurve) {
        tween.SetEase(curve);
    } else {
        tween.SetEase(int(ease));
    }
    if (loopCount != 0) tween.SetLoops(loopCount, int(loopType));
    if (delay != 0) tween.SetDelay(delay);
    tween.SetRelative(isRelative);
    tween.SetId(Engine::IdOf(static_cast<const Engine::Component*>(this)));
}

void UITweener::OnEnable() {
    Play();
    Set();
}

void UITweener::OnDisable() {
    Engine::TweenManager::Get().KillById(Engine::IdOf(static_cast<const Engine::Component*>(this)), false);
}

bool UITweener::Playable(const Engine::Transform* target, bool valuesFinite) const {
    const std::string on = gameObject() ? gameObject()->name() : std::string("?");
    if (!target) {
        Engine::Log::Error("UITweener on " + on + ": no transform to play on");
        return false;
    }
    if (valuesFinite && std::isfinite(time)) return true;
    Engine::Log::Error("UITweener on " + on + ": a non-finite time or value is refused; nothing plays");
    return false;
}

}  // namespace UITween
