#pragma once
// A hero's exclusive gear: attributes that grow with its level, and the level's skills to add and
// to remove. Only roles whose config row has role_type 3 carry one.
#include <cstdint>
#include <memory>

#include "battle/items/IAttribute.h"
#include "framework/config/ExclusiveConfigMap.h"

namespace Corvane {

class IEquipWearer;

class ExclusiveEquip : public DataBase, public IAttribute {
public:
    // role is not owned and must outlive the gear.
    explicit ExclusiveEquip(const IEquipWearer* role);

    int32_t Lv = -1;  // -1: none

    // Recomputes for level: below 0, or for a role without exclusive gear, the attributes are
    // zeroed and the skill lists kept. A row the level needs that is missing raises a BattleError.
    void UpdateLv(int32_t level);
    const IntArray& RemoveSkills() const { return removeSkills; }

    // Not supported: raises a BattleError.
    const IntArray2& ScaleAttrs() const override;
    const AttrRow* Attrs() const override { return &attrs; }
    const IntArray& Skills() const override { return skills; }

    const std::shared_ptr<const ExclusiveConfig>& Config() const { return config; }

private:
    int32_t RoleType() const;

    const IEquipWearer* role;
    std::shared_ptr<const ExclusiveConfig> config;
    AttrRow attrs{};
    IntArray skills;
    IntArray removeSkills;
};

}  // namespace Corvane
