#pragma once
// One sub-skill at a skill level, with its area shape, cast times and projectile speed converted
// once into fixed point: config milliseconds become raws unchanged, lengths and speeds are divided
// by 10 (truncating) and taken as raws, angles are whole units. Immutable after construction and
// shared by the hit records that use it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/config/SkillConfigMap.h"
#include "math/LFloat.h"

namespace Corvane {

class SkillInfo {
public:
    // Raises a BattleError when the row is missing, its range_param is shorter than its range
    // kind needs, or level is outside its odds or damage_value arrays (entry 0 is level 0).
    SkillInfo(std::shared_ptr<const Corvane::SkillConfig> config, int32_t level);

    std::shared_ptr<const Corvane::SkillConfig> SkillConfig;
    std::array<LFloat, 2> position{};  // a fixed battlefield point (x, z) for range kinds 3 and 5
    LFloat aoeAngle;                   // opening angle of the area
    LFloat aoeRange;                   // radius or length of the area
    LFloat horizontal;                 // width of a rectangle area
    LFloat vertical;                   // length of a rectangle area
    LFloat cast_animation;             // ms as raw
    LFloat cast_leadtime;              // ms as raw
    LFloat bulletSpeed;                // 0 or less: the projectile arrives after its first delay
    int32_t skillType = 0;      // the config bullet: 0 at once, 1 projectile, 2 caster flies, 3 pet shoots
    std::vector<int32_t> odds;  // per-effect chances at the skill level
    int64_t skillFactor = 0;    // damage factor at the skill level, per 10000

    int32_t Id() const { return SkillConfig->id; }
};

// Config conversions shared by skills, groups and effects.
namespace SkillUnits {
// A distance, size or speed in ten-thousandths of a world unit: v / 10 as raw, truncating.
constexpr LFloat Length(int32_t v) { return LFloat(true, Wrap::Div(v, 10)); }
// Milliseconds as raw (1 raw = 1 ms).
constexpr LFloat Millis(int32_t v) { return LFloat(true, v); }
}  // namespace SkillUnits

}  // namespace Corvane
