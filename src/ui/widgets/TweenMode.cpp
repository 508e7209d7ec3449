/*
 * Carries out the entries of a window animation. Entries of a copied window are first translated
 * by ForCopy and then bound to the copy's own nodes by Resolve. A transform entry is handed to the
 * tween package as one tween, while an alpha entry joins a list that the owner must step each
 * frame. Both kinds put the target at `from` straight away, so it already stands there while the
 * delay runs.
 */
#include "ui/widgets/TweenMode.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::WindowModes {

using Engine::TweenMath::Finite;

TransformMode ForCopy(const TransformMode& mode, const Engine::Transform* originalRoot) {
    // Only the target refers into the tree; the other fields are plain values and copy as they
    // are.
    TransformMode copy = mode;
    copy.target = mode.target.ForCopy(originalRoot);
    return copy;
}

AlphaMode ForCopy(const AlphaMode& mode, const Engine::Transform* originalRoot) {
    AlphaMode copy = mode;
    copy.target = mode.target.ForCopy(originalRoot);
    return copy;
}

void Resolve(std::vector<TransformMode>& modes, const Engine::Transform* root) {
    for (TransformMode& m : modes) m.target.Resolve(root);
}

void Resolve(std::vector<AlphaMode>& modes, const Engine::Transform* root) {
    for (AlphaMode& m : modes) m.target.Resolve(root);
}

void KillTargetTweens(const TransformMode& mode) {
    if (Engine::Component* target = mode.target.component())
        Engine::TweenManager::Get().KillByTarget({{}, Engine::IdOf(target)}, false);
}

Engine::Tween StartTransform(const TransformMode& mode, bool withRotate) {
    auto* rect = mode.target.As<Engine::RectTransform>();
    if (!rect) return {};
    // Checked before the switch, so a refused entry leaves the target where it was.
    if (!Finite(mode.from) || !Finite(mode.to) || !std::isfinite(mode.duration) || !std::isfinite(mode.delay)) {
        Engine::Log::Error("window tween on " + rect->gameObject()->name() +
                           ": a non-finite value, duration or delay is refused");
        return {};
    }
    Engine::Tween tween;
    switch (mode.type) {
    case TransformType::Position:
        rect->SetAnchoredPosition3D(mode.from);
        tween = Engine::DOAnchorPos3D(rect, mode.to, mode.duration);
        break;
    case TransformType::Scale:
        rect->SetLocalScale(mode.from);
        tween = Engine::DOScale(rect, mode.to, mode.duration);
        break;
    case TransformType::Rotate:
        // Leaves before the rotation is touched, so a skipped entry does not turn the target to
        // `from`.
        if (!withRotate) return {};
        rect->SetLocalRotation(Engine::Quaternion::Euler(mode.from.x, mode.from.y, mode.from.z));
        tween = Engine::DOLocalRotate(rect, mode.to, mode.duration, Engine::RotateMode::Fast);
        break;
    default:
        Engine::Log::Error("window tween: no transform type " + std::to_string(int(mode.type)));
        return {};
    }
    tween.SetDelay(mode.delay);
    return tween;
}

void StartFade(std::vector<TempTweene>& fades, const AlphaMode& mode, std::function<void()> action) {
    auto* group = mode.target.As<Engine::CanvasGroup>();
    if (!group) return;
    if (!std::isfinite(mode.from) || !std::isfinite(mode.to) || !std::isfinite(mode.duration) ||
        !std::isfinite(mode.delay)) {
        Engine::Log::Error("window fade on " + group->gameObject()->name() +
                           ": a non-finite value, duration or delay is refused");
        return;
    }
    group->alpha = mode.from;
    fades.push_back({mode, std::move(action), mode.to - mode.from, 0, 0});
}

void StepFades(std::vector<TempTweene>& fades, float deltaTime) {
    // Going backwards, erasing fade i shifts only fades that were already visited.
    for (size_t i = fades.size(); i-- > 0;) {
        if (i >= fades.size()) continue;  // an action took fades away
        TempTweene& fade = fades[i];
        // The frame that completes the wait does not fade yet: a delay of 0.1 at 0.04 per frame
        // waits three frames (0.04, 0.08, 0.12) and fades from the fourth.
        if (fade.mode.delay > fade.delay) {
            fade.delay += deltaTime;
            continue;
        }
        fade.frameCount += deltaTime;
        // Testing for a duration of 0 or less first also keeps the division below from being
        // reached with it. Fading 1 to 0 over 0.5, after 0.1 the alpha is 1 + 0.1 / 0.5 * -1 =
        // 0.8.
        const bool ends = fade.mode.duration <= 0 || fade.frameCount >= fade.mode.duration;
        if (auto* group = fade.mode.target.As<Engine::CanvasGroup>())
            group->alpha = ends ? fade.mode.to : fade.mode.from + fade.frameCount / fade.mode.duration * fade.t;
        if (!ends) continue;
        // The action may change `fades`, so it is moved out and its entry erased before it runs;
        // `fade` must not be used after the erase. It runs even when the group is gone.
        std::function<void()> action = std::move(fade.action);
        fades.erase(fades.begin() + std::ptrdiff_t(i));
        if (action) action();
    }
}

}  // namespace Corvane::WindowModes
