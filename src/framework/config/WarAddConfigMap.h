#pragma once
// War additions ("waraddition.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "waraddition.conf": a war addition.
struct WarAddConfig {
    int32_t id = 0;
    IntArray need_num;
    IntArray3 addInfo;
    IntArray2 add_skill;

    static const ConfigFieldList<WarAddConfig>& Fields();
};

class WarAddConfigMap : public OnDemandConfig<WarAddConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const WarAddConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
