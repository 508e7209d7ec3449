#pragma once
// A textured line from a point or role to a contact point (chained bullets, buff links).
#include <memory>

#include "battle_view/IBaseEffect.h"
#include "engine/core/Vector3.h"

namespace Corvane {

class BulletLine : public IBaseEffect {
public:
    void SetCtrl(Engine::Transform* target1, Engine::Transform* target2);
    void SetCtrl(Engine::Vector3 point1, Engine::Transform* target2);
    void SetEntity(Engine::GameObject* target, const std::shared_ptr<HeroPlayer>& player) override;
};

}  // namespace Corvane
