/*
 * Tracks which clip is playing and for how long. Play picks a clip by name, Update adds scaled
 * frame time to a running total, and stateTime folds that total into the clip's length only when
 * asked.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

void Animator::SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller) {
    controller_ = std::move(controller);
    // The index belongs to the old controller's clip list, so nothing plays until the next Play.
    current_ = -1;
    time_ = 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (controller_) {
        const auto& clips = controller_->animationClips;
        for (size_t i = 0; i < clips.size(); ++i) {
            if (clips[i].name != stateName) continue;
            current_ = int(i);
            // For a clip of 2 seconds, 0.5 starts at 1 second; negative or non-finite values start
            // at 0.
            time_ = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) * clips[i].length : 0;
            return;
        }
    }
    Log::Error("Animator.Play: no state \"" + std::string(stateName) + "\" on " + name());
}

const AnimationClip* Animator::current() const {
    return controller_ && current_ >= 0 && size_t(current_) < controller_->animationClips.size() ? &controller_->animationClips[size_t(current_)] : nullptr;
}

float Animator::stateTime() const {
    const AnimationClip* clip = current();
    if (!clip || clip->length <= 0) return 0;
    // A 2-second loop at total time 5 reads 1.
    if (clip->loop) return float(std::fmod(time_, double(clip->length)));
    return float(std::min(time_, double(clip->length)));
}

void Animator::Update() {
    const float step = Time::deltaTime() * speed;
    // A zero or negative speed holds the time; it never runs backwards.
    if (current() && std::isfinite(step) && step > 0) time_ += step;
}

}  // namespace Engine
