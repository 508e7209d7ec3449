#pragma once
// The steps of a role that belong to other parts of the battle (the combat turn, marching,
// passives, projectiles, effects, gear, skill groups and combat power). A role calls them through
// the rules bound here; until the real ones are bound a default answers with nothing done.
// Bound once at start-up (or by a test), read by every role.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/RoleBaseData.h"
#include "battle/roles/IRoleGear.h"
#include "battle/roles/ISkillGroup.h"
#include "framework/config/ConstDefine.h"
#include "math/LFloat.h"

namespace Corvane {

class Bullet;
class HeroPlayer;
class SkillEffect;

class IRoleRules {
public:
    virtual ~IRoleRules() = default;

    // A new skill group of config row id at the given skill level; null when there is no row.
    virtual std::shared_ptr<ISkillGroup> CreateSkillGroup(int32_t id, int32_t level) const;
    // The gear of a role built from a record.
    virtual std::shared_ptr<IRoleGear> CreateEquipments(const std::vector<WearInfo>& equips,
                                                        HeroPlayer& role) const;
    virtual std::shared_ptr<IRoleGear> CreateEquipRunes(const std::vector<WearInfo>& runes,
                                                        HeroPlayer& role) const;
    virtual std::shared_ptr<IRoleGear> CreateExclusiveEquip(HeroPlayer& role) const;

    // Combat power of an attribute row and of a role's skill groups.
    virtual int32_t FormatAttrCombat(const AttrRow& attrs) const;
    virtual int32_t FormatSkillCombat(HeroPlayer& role,
                                      const std::vector<std::shared_ptr<ISkillGroup>>& skills) const;

    // The combat turn: one attack step (true: the role has started acting), end of a sub-skill.
    virtual bool Attack(HeroPlayer& role) const;
    virtual void SubSkillOver(HeroPlayer& role) const;
    // Walking toward the locked target, and the march to the battle position.
    virtual void Run(HeroPlayer& role, LFloat frameTime) const;
    virtual void Shift(HeroPlayer& role, LFloat frameTime) const;
    // Passives: runs a trigger without hit record; tests a group's passive conditions.
    virtual void ExcutePassiveTrig(HeroPlayer& role, int32_t trig) const;
    virtual bool ExcutePassiveCondition(HeroPlayer& role, ISkillGroup& group) const;
    // Effects and projectiles.
    virtual void MarkDelayDestroy(SkillEffect& effect) const;
    virtual void DestroyBullet(Bullet& bullet) const;

    // The rules roles use now, and their replacement (null restores the defaults).
    static const IRoleRules& Get();
    static void Bind(std::shared_ptr<const IRoleRules> rules);
};

}  // namespace Corvane
