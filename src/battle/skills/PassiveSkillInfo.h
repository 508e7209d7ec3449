#pragma once
// One passive action of a passive skill group at the group's level.
#include <cstdint>
#include <memory>

#include "framework/config/PassiveActionConfigMap.h"

namespace Corvane {

class PassiveSkillInfo {
public:
    // skillFactor = damage_value[lv]; a missing row, or a list without entry lv, raises a
    // BattleError.
    PassiveSkillInfo(std::shared_ptr<const PassiveActionConfig> config, int32_t lv);

    int64_t skillFactor = 10000;  // multiplier per 10000 of the action's amounts

    int32_t Id() const { return config_->id; }
    const PassiveActionConfig& Config() const { return *config_; }

private:
    std::shared_ptr<const PassiveActionConfig> config_;
};

}  // namespace Corvane
