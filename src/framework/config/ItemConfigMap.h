#pragma once
// Items ("goods.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "goods.conf": an item.
struct ItemConfig {
    int32_t id = 0;
    std::string icon;
    int32_t pile = 0;  // most items per stack
    int32_t price = 0;
    std::string name;
    int32_t type = 0;
    int32_t level = 0;
    int32_t demandLevel = 0;
    int32_t quality = 0;
    std::string des;
    int32_t data_one = 0;  // first parameter
    int32_t data_two = 0;  // second parameter

    static const ConfigFieldList<ItemConfig>& Fields();
};

class ItemConfigMap : public OnDemandConfig<ItemConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const ItemConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
