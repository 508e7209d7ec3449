#pragma once
// Attributes per level: heroes ("heroattribute.conf", type 1), monsters
// ("monsterattribute.conf", type 2) and devices ("chariotattribute.conf", type 3), parsed on
// demand. Each file keys its rows by level + an offset of its own.
#include <cstdint>
#include <memory>

#include "framework/config/ConstDefine.h"
#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of the per-level attribute files: id is level + the table's offset.
struct HeroAttrConfig {
    int32_t id = 0;
    int32_t lv = 0;  // level
    IntArray attrs;  // one value per RoleAttrType, at least AttrCount values

    static const ConfigFieldList<HeroAttrConfig>& Fields();
};

class HeroAttrConfigMap : public OnDemandConfig<HeroAttrConfig> {
public:
    explicit HeroAttrConfigMap(int32_t type) : type(type) {}

    // Row key of level 0 for a table type: 20200000, 21500000, 21800000; 0 for other types.
    static int32_t KeyOffset(int32_t type);

    // The attribute row of level `lv`, the caller's own copy. Without a row, or with fewer
    // than AttrCount values in it, an all-zero row and a log line.
    AttrRow GetHeroAttr(int32_t lv);

    int32_t type;  // 1 heroes, 2 monsters, 3 devices
};

}  // namespace Corvane
