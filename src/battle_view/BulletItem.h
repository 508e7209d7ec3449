#pragma once
// The view of a shot: flies from the shooter towards its target and, once the simulation's
// bullet is linked, follows its destination and direction until the simulation destroys it.
// Without a linked bullet it goes after one second of its own time, or when its attacker goes.
#include <any>
#include <functional>
#include <memory>

#include "battle_view/IBaseEffect.h"
#include "engine/core/Vector3.h"

namespace Corvane {

class BattleEffectInfo;
class Bullet;
struct SkillConfig;

class BulletItem : public IBaseEffect {
public:
    using Completion = std::function<void(const std::shared_ptr<BattleEffectInfo>&)>;

    // Sets the view up for the shot: direction, destination, flight speed and orientation.
    void SetCtrl(const std::shared_ptr<BattleEffectInfo>& data, Completion onBulletComplete);
    void SetBullet(const std::shared_ptr<Bullet>& value);
    void SetEntity(Engine::GameObject* target, const std::shared_ptr<HeroPlayer>& player) override;
    // The whole effect object when the skill's bullet is an object of its own (bullet 1), else
    // this component only (the shooter's object carries the view).
    void Remove(float delay) override;
    void UseBigskill(const std::any& obj) override;
    void ClearScene(const std::any& obj) override;

    std::shared_ptr<BattleEffectInfo> data;
    Completion callback;
    Engine::Vector3 dir{};
    float addTime = 0;
    Engine::Vector3 dest{};
    int32_t type = 1;
    Engine::Vector3 basePos{};
    // Flight speed in units per second (the entity speed multiplies it).
    float speed = 0;
    std::shared_ptr<Bullet> bullet;
    bool bulletIsDestroy = false;

protected:
    void Update() override;
    // Colours restored, then the completion callback with the hit record.
    void OnDestroy() override;

private:
    const SkillConfig* Config() const;
    std::shared_ptr<HeroPlayer> Attacker() const;
    void LogUnreadable() const;
};

}  // namespace Corvane
