#pragma once
// Equipment ("equip.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "equip.conf": an equipment piece.
struct EquipConfig {
    int32_t id = 0;
    IntArray2 attribute;           // attribute rows [id, kind, value]
    IntArray2 camp_other_id;       // not read
    int32_t camp_other_value = 0;  // not read
    IntArray2 skill_list;

    static const ConfigFieldList<EquipConfig>& Fields();
};

class EquipConfigMap : public OnDemandConfig<EquipConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const EquipConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
