/*
 * Each enable resolves the entries' targets, kills what still runs on a transform target and
 * starts the entries; transform tweens then run in the tween package, while fades advance through
 * Update. A repeating fade lives on by a callback that starts its successor, so clearing
 * tempTweenes is what ends it. Disabling stops both kinds.
 */
#include "ui/widgets/WindowOpenMode.h"

#include "engine/core/Handle.h"
#include "engine/core/Time.h"

namespace Corvane {

// Running fades are left behind: the copy's tempTweenes starts empty and fills when the copy is
// enabled.
WindowOpenMode::WindowOpenMode(const WindowOpenMode& other) : Engine::MonoBehaviour(other) {
    const Engine::Transform* root = other.gameObject() ? other.transform() : nullptr;
    for (const TransformMode& m : other.transformModes) transformModes.push_back(WindowModes::ForCopy(m, root));
    for (const AlphaMode& m : other.alphaModes) alphaModes.push_back(WindowModes::ForCopy(m, root));
}

void WindowOpenMode::SpringItemTransform(const TransformMode& mode) { WindowModes::StartTransform(mode, false); }

void WindowOpenMode::SpringItemAlpha(const AlphaMode& mode) {
    std::function<void()> action;
    if (mode.playStyle != PlayStyle::Once) {
        // The fade ends inside this component's own step, so the component is there to start
        // the next one.
        const AlphaMode next = mode.playStyle == PlayStyle::PingPong ? WindowModes::Swapped(mode) : mode;
        // A PingPong fade from 0 to 1 hands on its copy from 1 to 0, whose own start swaps again.
        action = [this, next] { SpringItemAlpha(next); };
    }
    WindowModes::StartFade(tempTweenes, mode, std::move(action));
}

void WindowOpenMode::OnEnable() {
    WindowModes::Resolve(transformModes, transform());
    WindowModes::Resolve(alphaModes, transform());
    if (!alphaModes.empty()) tempTweenes.clear();
    for (const TransformMode& m : transformModes) {
        WindowModes::KillTargetTweens(m);
        SpringItemTransform(m);
    }
    for (const AlphaMode& m : alphaModes) SpringItemAlpha(m);
}

void WindowOpenMode::Update() { WindowModes::StepFades(tempTweenes, Engine::Time::deltaTime()); }

void WindowOpenMode::OnDisable() {
    for (const TransformMode& m : transformModes) WindowModes::KillTargetTweens(m);
    tempTweenes.clear();
}

}  // namespace Corvane
