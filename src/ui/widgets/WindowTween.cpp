/*
 * Enabling resolves the targets of both modes and starts openMode: transform entries become tweens
 * that run outside this component, fades wait in tempTweenes until Update steps them. Repeating is
 * done by the tween itself for Loop and by a completion callback for PingPong. Copying takes over
 * the two modes and leaves the running fades behind.
 */
#include "ui/widgets/WindowTween.h"

#include "engine/core/Handle.h"
#include "engine/core/Time.h"

namespace Corvane {

namespace {
TweenMode ModeForCopy(const TweenMode& mode, const Engine::Transform* root) {
    TweenMode copy;
    for (const TransformMode& m : mode.transformModes) copy.transformModes.push_back(WindowModes::ForCopy(m, root));
    for (const AlphaMode& m : mode.alphaModes) copy.alphaModes.push_back(WindowModes::ForCopy(m, root));
    return copy;
}
}  // namespace

WindowTween::WindowTween(const WindowTween& other)
    : Engine::MonoBehaviour(other),
      openMode(ModeForCopy(other.openMode, other.gameObject() ? other.transform() : nullptr)),
      closeMode(ModeForCopy(other.closeMode, other.gameObject() ? other.transform() : nullptr)) {}

void WindowTween::StartMode(const TweenMode& mode) {
    for (const TransformMode& m : mode.transformModes) {
        WindowModes::KillTargetTweens(m);
        SpringItemTransform(m);
    }
    for (const AlphaMode& m : mode.alphaModes) SpringItemAlpha(m);
}

void WindowTween::SpringItemTransform(const TransformMode& mode) {
    Engine::Tween tween = WindowModes::StartTransform(mode, true);
    // Without an active tween there is nothing to ease, loop or follow up.
    if (!tween.IsActive()) return;
    tween.SetEase(int(mode.ease));
    if (mode.playStyle == PlayStyle::Loop) {
        tween.SetLoops(-1, Engine::LoopType::Restart);
    } else if (mode.playStyle == PlayStyle::PingPong) {
        // The tween completes in the tween step, when this component may be gone.
        const Engine::Handle<WindowTween> self(this);
        // Captured by value, since `mode` need not live until the tween completes. The next leg
        // goes around StartMode and so skips its killing of the target's tweens.
        const TransformMode next = WindowModes::Swapped(mode);
        tween.OnComplete([self, next] { self.Call([&](WindowTween& w) { w.SpringItemTransform(next); }); });
    }
}

void WindowTween::SpringItemAlpha(const AlphaMode& mode) { WindowModes::StartFade(tempTweenes, mode, nullptr); }

void WindowTween::OnEnable() {
    // StartMode resolves nothing itself, so the targets must be resolved before it runs.
    WindowModes::Resolve(openMode.transformModes, transform());
    WindowModes::Resolve(openMode.alphaModes, transform());
    WindowModes::Resolve(closeMode.transformModes, transform());
    WindowModes::Resolve(closeMode.alphaModes, transform());
    StartMode(openMode);
}

void WindowTween::Update() { WindowModes::StepFades(tempTweenes, Engine::Time::deltaTime()); }

}  // namespace Corvane
