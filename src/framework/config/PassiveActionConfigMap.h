#pragma once
// Passive actions ("passiveaction.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "passiveaction.conf": one passive action.
struct PassiveActionConfig {
    int32_t skillGroupId = 0;
    int32_t id = 0;
    int32_t type = 0;  // action kind
    int32_t tar_type = 0;
    int32_t tar_subtype = 0;
    int32_t tar_param = 0;
    IntArray value;
    IntArray damage_value;

    static const ConfigFieldList<PassiveActionConfig>& Fields();
};

class PassiveActionConfigMap : public OnDemandConfig<PassiveActionConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const PassiveActionConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
