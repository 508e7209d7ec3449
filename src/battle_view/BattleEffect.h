#pragma once
// An effect object of a role: follows the role's quicken, the play speed and big skills, and
// removes itself after a delay on its own timer.
#include <cstdint>

#include "battle_view/IBaseEffect.h"
#include "framework/core/XTimer.h"

namespace Corvane {

class BattleEffect : public IBaseEffect {
public:
    void SetEntity(Engine::GameObject* target, const std::shared_ptr<HeroPlayer>& player) override;
    // Now, or after `delay` seconds of the effect's own time.
    void Remove(float delay) override;

    bool testEffect = false;
    XTimer timer;
    int64_t playerUid = 0;
    bool isUseBigSkill = false;
};

}  // namespace Corvane
