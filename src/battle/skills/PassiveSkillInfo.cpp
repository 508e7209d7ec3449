/*
 * Binds one passive action row to the damage_value entry for the group's level, so a built object
 * holds a row and a factor already checked, and running the action needs no further level lookup.
 */
#include "battle/skills/PassiveSkillInfo.h"

#include <string>

#include "battle/BattleError.h"

namespace Corvane {

PassiveSkillInfo::PassiveSkillInfo(std::shared_ptr<const PassiveActionConfig> config, int32_t lv)
    : config_(std::move(config)) {
    if (!config_) throw BattleError("passive action row missing");
    const auto& values = config_->damage_value;
    if (lv < 0 || std::size_t(lv) >= values.size()) {
        throw BattleError("passive action " + std::to_string(config_->id) + ": skill level " +
                          std::to_string(lv) + " outside damage_value (" + std::to_string(values.size()) +
                          " entries)");
    }
    // Levels index from zero: with {10000, 12000}, level 1 gives 12000, a factor of 1.2.
    skillFactor = values[std::size_t(lv)];
}

}  // namespace Corvane
