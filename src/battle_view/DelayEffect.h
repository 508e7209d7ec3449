#pragma once
// Parts of an effect shown, or a sound played, a while after the effect itself: the delay runs
// at the part's speed once its effect rearms it.
#include <cstdint>
#include <memory>

#include "battle_view/Entity.h"
#include "engine/core/Handle.h"

namespace Engine {
class AudioSource;
}

namespace Corvane {

class DelayEffect : public Entity {
public:
    // Rearms the part before its effect is shown: the owner's quicken and id, the count from 0,
    // the target hidden.
    void ResetTime(const std::shared_ptr<HeroPlayer>& player);

    void Remove(float delay) override;
    void UseBigskill(const std::any& obj) override;
    void UsedBigskill(const std::any& obj) override;
    void OnDarken(bool state) override;
    void OnPause(const std::any& obj) override;
    void SetPlaySpeed(const std::any& obj) override;

    void OnEnable() override;
    void Update() override;

    // The object shown once the delay is over; without one the part never completes.
    Engine::Handle<Engine::GameObject> target;
    float delayTime = 1;
    bool isOver = true;
    float timeCount = 0;
    int64_t playerUid = 0;
    bool isUseBigSkill = false;
};

// The same with a sound: it plays once the delay is over. Never slowed by big skills.
class DelayEffectSound : public Entity {
public:
    void ResetTime(float playerSpeed);

    void Remove(float delay) override;
    void OnDarken(bool state) override;
    void OnPause(const std::any& obj) override;
    void SetPlaySpeed(const std::any& obj) override;

    void OnEnable() override;
    void Update() override;

    Engine::Handle<Engine::AudioSource> target;
    float delayTime = 1;
    bool isOver = true;
    float timeCount = 0;
};

}  // namespace Corvane
