/*
 * Converts one sub-skill row into fixed-point values at a given level. The constructor chooses the
 * area fields by range kind, reading the shape through Param and the level-dependent values
 * through AtLevel. Both check bounds and raise a BattleError that names the row, so a short list
 * ends construction instead of leaving a half-filled shape.
 */
#include "battle/skills/SkillInfo.h"

#include <string>

#include "battle/BattleError.h"

namespace Corvane {

namespace {

std::string Where(const SkillConfig& row) { return "sub-skill " + std::to_string(row.id); }

// The k-th range parameter; a list too short for its range kind is a config fault.
int32_t Param(const SkillConfig& row, std::size_t k) {
    if (k >= row.range_param.size()) {
        throw BattleError(Where(row) + ": range_type " + std::to_string(row.range_type) +
                          " needs range_param[" + std::to_string(k) + "], the list has " +
                          std::to_string(row.range_param.size()) + " entries");
    }
    return row.range_param[k];
}

// The result refers into the row's own list, so it must not outlive the row; the constructor
// copies what it gets.
template <class T>
const T& AtLevel(const SkillConfig& row, const std::vector<T>& list, int32_t level, const char* field) {
    if (level < 0 || std::size_t(level) >= list.size()) {
        throw BattleError(Where(row) + ": skill level " + std::to_string(level) + " outside " + field + " (" +
                          std::to_string(list.size()) + " entries)");
    }
    return list[std::size_t(level)];
}

}  // namespace

SkillInfo::SkillInfo(std::shared_ptr<const Corvane::SkillConfig> config, int32_t level)
    : SkillConfig(std::move(config)) {
    if (!SkillConfig) throw BattleError("sub-skill row missing");
    const Corvane::SkillConfig& row = *SkillConfig;
    using SkillUnits::Length;
    // The meaning of each range_param entry depends on the kind. Kinds 3 and 5 start with a point,
    // so their sizes begin at index 2: {100, 200, 50, 90} for kind 3 gives raws 10, 20 and 5 and
    // an angle of 90 units. Kinds without a case read no parameters.
    switch (row.range_type) {
        case 2:
        case 8:
            aoeRange = Length(Param(row, 0));
            aoeAngle = LFloat(Param(row, 1));
            break;
        case 3:
            position[0] = Length(Param(row, 0));
            position[1] = Length(Param(row, 1));
            aoeRange = Length(Param(row, 2));
            aoeAngle = LFloat(Param(row, 3));
            break;
        case 4:
        case 9:
            horizontal = Length(Param(row, 0));
            vertical = Length(Param(row, 1));
            aoeAngle = LFloat(Param(row, 2));
            break;
        case 5:
            position[0] = Length(Param(row, 0));
            position[1] = Length(Param(row, 1));
            horizontal = Length(Param(row, 2));
            vertical = Length(Param(row, 3));
            aoeAngle = LFloat(Param(row, 4));
            break;
        case 7:
            aoeRange = Length(Param(row, 0));
            break;
        default:
            break;
    }
    skillType = row.bullet;
    cast_animation = SkillUnits::Millis(row.cast_animation);
    cast_leadtime = SkillUnits::Millis(row.cast_leadtime);
    bulletSpeed = Length(row.bullet_speed);
    odds = AtLevel(row, row.odds, level, "odds");
    skillFactor = AtLevel(row, row.damage_value, level, "damage_value");
}

}  // namespace Corvane
