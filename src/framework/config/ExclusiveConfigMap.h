#pragma once
// Exclusive equipment ("exclusive.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "exclusive.conf": exclusive equipment.
struct ExclusiveConfig {
    int32_t id = 0;
    IntArray2 attrss;
    IntArray attrss_plus;
    IntArray skill_one;
    IntArray2 skill_start;
    IntArray2 skill_change;

    static const ConfigFieldList<ExclusiveConfig>& Fields();
};

class ExclusiveConfigMap : public OnDemandConfig<ExclusiveConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const ExclusiveConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
