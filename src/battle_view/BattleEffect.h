#pragma once
// An effect object of a role: follows the role's quicken, the play speed and big skills (unless
// the role itself casts), and removes itself after a delay on its own timer, which runs at the
// effect's speed.
#include <cstdint>

#include "battle_view/IBaseEffect.h"
#include "framework/core/XTimer.h"

namespace Corvane {

class BattleEffect : public IBaseEffect {
public:
    void SetEntity(Engine::GameObject* target, const std::shared_ptr<HeroPlayer>& player) override;
    // Now, or after `delay` seconds of the effect's own time.
    void Remove(float delay) override;
    void UseBigskill(const std::any& obj) override;
    void UsedBigskill(const std::any& obj) override;
    void SetPlaySpeed(const std::any& obj) override;
    void ClearScene(const std::any& obj) override;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Editor switch: plays every particle system on the next frame.
    bool testEffect = false;
    XTimer timer;
    // Id of the owning role.
    int64_t playerUid = 0;
    // The owner is casting its big skill.
    bool isUseBigSkill = false;
};

}  // namespace Corvane
