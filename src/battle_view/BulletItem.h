#pragma once
// The view of a shot: flies from the shooter towards its target and, once the simulation's
// bullet is linked, follows its destination and direction until the simulation destroys it.
#include <functional>
#include <memory>

#include "battle_view/IBaseEffect.h"

namespace Corvane {

class BattleEffectInfo;
class Bullet;

class BulletItem : public IBaseEffect {
public:
    using Completion = std::function<void(const std::shared_ptr<BattleEffectInfo>&)>;
    void SetCtrl(const std::shared_ptr<BattleEffectInfo>& data, Completion onBulletComplete);
    void SetBullet(const std::shared_ptr<Bullet>& value);
    void SetEntity(Engine::GameObject* target, const std::shared_ptr<HeroPlayer>& player) override;
};

}  // namespace Corvane
