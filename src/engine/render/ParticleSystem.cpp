/*
 * Runs the play, pause and stop states and the clock of a particle system. Each applies a change
 * to this system or to those found among its children, and Update advances only playing ones.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Engine {

template <class Step>
void ParticleSystem::Each(bool withChildren, Step step) {
    if (!withChildren) {
        step(*this);
        return;
    }
    for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>(true)) step(*system);
}

void ParticleSystem::Play(bool withChildren) {
    Each(withChildren, [](ParticleSystem& s) {
        s.playing_ = true;
        s.paused_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    Each(withChildren, [](ParticleSystem& s) {
        // A stopped system stays stopped instead of becoming paused.
        if (!s.playing_) return;
        s.playing_ = false;
        s.paused_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    Each(withChildren, [](ParticleSystem& s) {
        s.playing_ = s.paused_ = false;
        s.time_ = 0;
    });
}

void ParticleSystem::Start() {
    // Leaves a system already played or paused by other code as it is.
    if (main.playOnAwake && isStopped()) Play(false);
}

void ParticleSystem::Update() {
    if (!playing_) return;
    const float step = Time::deltaTime() * main.simulationSpeed;
    if (std::isfinite(step) && step > 0) time_ += step;
    // With the default delay 0, duration 5 and lifetime 5, a non-looping system ends at 10.
    if (!main.loop && time_ >= main.startDelayMultiplier + main.duration + main.startLifetimeMultiplier) {
        playing_ = false;
        time_ = 0;
    }
}

}  // namespace Engine
