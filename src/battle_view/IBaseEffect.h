#pragma once
// The effect kind of an entity tied to a role, and the kinds a new effect holder gets.
#include <cstdint>
#include <memory>

#include "battle_view/Entity.h"

namespace Corvane {

enum class EntityType : int32_t { Effect = 1, Bullet = 2, BulletLine = 3 };

class IBaseEffect : public Entity {
public:
    // Ties the effect to its role: `target` is the effect's asset object.
    virtual void SetEntity(Engine::GameObject* target, const std::shared_ptr<HeroPlayer>& player) = 0;
};

}  // namespace Corvane
