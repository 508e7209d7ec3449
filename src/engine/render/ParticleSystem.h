#pragma once
// A particle system: headless, its timing settings and its play state. While playing, its time
// runs in the update phase by frame time x simulation speed; the start delay passes first, and a
// non-looping system stops once delay + duration + start lifetime (the last particle's life) is
// over. Play and Pause act on the systems of the children too unless told otherwise.
#include <memory>

#include "engine/core/MonoBehaviour.h"

namespace Engine {

class ParticleSystem : public MonoBehaviour {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        bool playOnAwake = true;
        float startLifetimeMultiplier = 5;
        float startDelayMultiplier = 0;
        float simulationSpeed = 1;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTimeMultiplier = 10;
    };
    MainModule main;
    EmissionModule emission;

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // Seconds played since the last Play from a stop (the start delay included).
    float time() const { return time_; }

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Back to the start; the time is 0 again.
    void Stop(bool withChildren = true);

    void Start() override;
    void Update() override;

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other) : MonoBehaviour(other), main(other.main), emission(other.emission) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<ParticleSystem>(*this); }

private:
    template <class Step>
    void Each(bool withChildren, Step step);
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
};

}  // namespace Engine
