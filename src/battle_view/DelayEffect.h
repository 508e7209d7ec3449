#pragma once
// Parts of an effect shown, or a sound played, a while after the effect itself.
#include <cstdint>
#include <memory>

#include "battle_view/Entity.h"

namespace Engine {
class AudioSource;
}

namespace Corvane {

class DelayEffect : public Entity {
public:
    // Rearms the part before its effect is shown.
    void ResetTime(const std::shared_ptr<HeroPlayer>& player);

    Engine::GameObject* target = nullptr;
    float delayTime = 1;
    bool isOver = true;
    float timeCount = 0;
    int64_t playerUid = 0;
    bool isUseBigSkill = false;
};

class DelayEffectSound : public Entity {
public:
    void ResetTime(float playerSpeed);

    Engine::AudioSource* target = nullptr;
    float delayTime = 1;
    bool isOver = true;
    float timeCount = 0;
};

}  // namespace Corvane
