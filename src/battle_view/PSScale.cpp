/*
 * Measures how long an effect object runs while scaling it, and turns that length into a callback
 * delay. Reset takes the longest of the parts that run side by side and adds the longest delayed
 * part on top; its result is the length that CallbackDelay takes.
 */
#include "battle_view/PSScale.h"

#include <algorithm>

#include "battle_view/DelayEffect.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"

namespace Corvane {

float PSScale::Reset(Engine::GameObject* effect, float psScaleFloat) {
    if (effect == nullptr) {
        Engine::Log::Error("PSScale.Reset: no effect object");
        return 0;
    }
    // Two maxima: a for parts that start together, b for the delay added to them. Inactive
    // children count too.
    float a = 0;
    for (const Engine::ParticleSystem* ps : effect->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
        float life = ps->main.startLifetimeMultiplier;
        // With a delay of 0.5, a lifetime of 1 and a duration of 2, the system counts 2.5; with a
        // negative rate it counts 1.5.
        if (!(ps->emission.rateOverTimeMultiplier < 0)) life = std::max(life, ps->main.duration);
        a = std::max(a, ps->main.startDelayMultiplier + life);
    }
    if (const Engine::Animator* animator = effect->GetComponentInChildren<Engine::Animator>(true)) {
        const auto& controller = animator->runtimeAnimatorController();
        if (controller && !controller->animationClips.empty()) {
            float clips = 0;
            // Clips are summed as if played one after another, then compared with the particles.
            for (const Engine::AnimationClip& clip : controller->animationClips) clips += clip.length;
            a = std::max(a, clips);
        }
    }
    Engine::Transform* t = effect->transform();
    // Multiplies the present scale, so a second call on the same object compounds.
    t->SetLocalScale(t->localScale() * psScaleFloat);
    float b = 0;
    for (const DelayEffect* part : effect->GetComponentsInChildren<DelayEffect>(true)) b = std::max(b, part->delayTime);
    for (const Engine::SkeletonAnimation* sk : effect->GetComponentsInChildren<Engine::SkeletonAnimation>(true)) {
        const Engine::AnimationState* state = sk->animationState();
        if (state && state->GetCurrent(0)) a = std::max(a, sk->AnimationDuration());
    }
    return a + b;
}

std::optional<float> PSScale::CallbackDelay(float length, float earlyAttack, int32_t q) {
    if (q <= 0) return std::nullopt;
    // A length of 2.5 with 0.5 early and q of 2 gives 1 second; the guard above keeps the divisor
    // positive.
    return (length - earlyAttack) / float(q);
}

}  // namespace Corvane
