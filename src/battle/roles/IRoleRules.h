#pragma once
// The steps of a role that belong to other parts of the battle: the combat turn, marching,
// passives and projectiles. A role calls them through the rules bound here; until the real ones
// are bound a default answers with nothing done. Bound once at start-up (or by a test), before
// any battle runs; read by every role.
#include <cstdint>
#include <memory>

#include "math/LFloat.h"

namespace Corvane {

class Bullet;
class HeroPlayer;
class SkillGroupInfo;

class IRoleRules {
public:
    virtual ~IRoleRules() = default;

    // The combat turn: one attack step (true: the role has started acting), end of a sub-skill.
    virtual bool Attack(HeroPlayer& role) const;
    virtual void SubSkillOver(HeroPlayer& role) const;
    // Walking toward the locked target, and the march to the battle position.
    virtual void Run(HeroPlayer& role, LFloat frameTime) const;
    virtual void Shift(HeroPlayer& role, LFloat frameTime) const;
    // Passives: runs a trigger without hit record; tests a group's passive conditions.
    virtual void ExcutePassiveTrig(HeroPlayer& role, int32_t trig) const;
    virtual bool ExcutePassiveCondition(HeroPlayer& role, SkillGroupInfo& group) const;
    // Projectiles.
    virtual void DestroyBullet(Bullet& bullet) const;

    // The rules roles use now, and their replacement (null restores the defaults).
    static const IRoleRules& Get();
    static void Bind(std::shared_ptr<const IRoleRules> rules);
};

}  // namespace Corvane
