#pragma once
// What passive skills need of a role and its battle: identity, side and config row, its passive
// groups by trigger, attributes, states, buff files and skill groups, the battle's target pools,
// generator and settings, and the steps a passive action hands over (casting a skill, the rows of
// effects). The role binds it; tests give a double. Roles in records are reached through it.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/CampType.h"
#include "battle/OrderedMap.h"
#include "framework/config/HeroConfigMap.h"
#include "framework/config/RoleAttrType.h"
#include "framework/config/SkillEffectConfigMap.h"
#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

class BattleEffectInfo;
class IEffectCarrier;
class IPassiveRole;
class SkillGroupInfo;

using PassiveRolePtr = std::shared_ptr<IPassiveRole>;
using PassiveRoleList = std::vector<PassiveRolePtr>;
using PassiveGroupList = std::vector<std::shared_ptr<SkillGroupInfo>>;

class IPassiveRole {
public:
    virtual ~IPassiveRole() = default;

    virtual int64_t RoleId() const = 0;
    virtual CampType Side() const = 0;
    virtual LVector3 Position() const = 0;
    virtual std::shared_ptr<const HeroConfig> HeroConf() const = 0;  // null when the row is missing
    // The role as the side of a record and the carrier of effects.
    virtual std::shared_ptr<IEffectCarrier> Carrier() = 0;

    // Passive groups by trigger kind, in filing order.
    virtual OrderedMap<int32_t, PassiveGroupList>& PassiveMap() = 0;
    virtual int32_t GetAttr(RoleAttrType type) const = 0;
    virtual int32_t GetBaseAttr(RoleAttrType type) const = 0;
    virtual void UpdateAttr(RoleAttrType type, int32_t value) = 0;
    virtual void AddPassiveAttr(int32_t type, int32_t value) = 0;
    virtual bool CheckState(int32_t state) const = 0;
    virtual LFloat TimeCount() const = 0;  // time on the field since it reached its place
    // The role's skill group of that id, or null.
    virtual std::shared_ptr<SkillGroupInfo> GetSkill(int32_t id) = 0;
    // Whether key is filed in the buff type (1), row id (2) or sub type (3) map.
    virtual bool HasBuff(int32_t map, int32_t key) const = 0;
    virtual void RaiseHurt(const std::shared_ptr<BattleEffectInfo>& data) = 0;  // BATTLE_ONROLEHURT

    // The battle around the role.
    virtual PassiveRoleList GetRolesByType(int32_t type) = 0;
    virtual PassiveRoleList FilterTarget(int32_t tarType, int32_t tarSubtype, int32_t tarParam,
                                         bool checkState, const std::shared_ptr<BattleEffectInfo>& data,
                                         bool isAtk) = 0;
    virtual int32_t DungeonId() const = 0;
    virtual LFloat SceneCenterX() const = 0;  // x of the scene point row's center
    virtual int32_t Random() = 0;             // one draw of the battle's generator, 0..9999

    // Casts skill skillId at level 1 with the record (caster, target, factor and point set): the
    // rage gain of the cast, then the hit.
    virtual void CastSkill(const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) = 0;
    // The effect row of that id, or null.
    virtual std::shared_ptr<const SkillEffectConfig> EffectRow(int32_t id) = 0;
};

}  // namespace Corvane
