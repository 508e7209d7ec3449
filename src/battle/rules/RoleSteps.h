#pragma once
// The steps of a role that reach into its battle: firing a projectile, the field clamp, a
// summon or a copy joining the registry, and the casts of effects and passives. The role rules'
// defaults call them; a role in no battle (or whose battle has other rules) is refused with a
// log line, and the clamp keeps the point.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "math/LVector3.h"

namespace Corvane {

class BattleEffectInfo;
class Bullet;
class HeroPlayer;

class RoleSteps {
public:
    // A new projectile of the role's battle at the role's position; null outside a battle.
    static std::shared_ptr<Bullet> GetBullet(HeroPlayer& role);
    // Fires the record's sub-skill projectile: the role's own, or its first pet's (bullet 3).
    static void Shoot(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data);
    static LVector3 CheckRolePoint(HeroPlayer& role, const LVector3& point);
    // p0[0] 1: a summon of config id p0[1] at position (none: where it was made); 2: a copy in
    // the role's place and under its id, which becomes the record's target.
    static void Summon(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data, const std::vector<int32_t>& p0,
                       const std::vector<int32_t>& attrs, const std::optional<LVector3>& position);
    // The cast effect kind: sub-skill skillId strikes the first role of its filtered pool.
    static void Cast(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId);
    // A passive's cast: sub-skill skillId strikes with the prepared record.
    static void CastSkill(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& record, int32_t skillId);
};

}  // namespace Corvane
