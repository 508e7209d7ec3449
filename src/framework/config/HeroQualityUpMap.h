#pragma once
// Quality growth of heroes ("qualityup.conf", type 1) and devices
// ("chariotqualityupadd.conf", type 3), parsed on demand, keyed by quality + an offset.
#include <cstdint>
#include <memory>

#include "framework/config/ConstDefine.h"
#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "qualityup.conf" and "chariotqualityupadd.conf": id is quality + the table's offset.
struct HeroQualityUpConfig {
    int32_t id = 0;
    IntArray2 Growth;     // pairs [attribute type, value]: growth per 10000
    IntArray2 addGrowth;  // pairs [attribute type, value]: flat growth

    static const ConfigFieldList<HeroQualityUpConfig>& Fields();
};

class HeroQualityUpMap : public OnDemandConfig<HeroQualityUpConfig> {
public:
    explicit HeroQualityUpMap(int32_t type) : type(type) {}

    // Row key of quality 0 for a table type: 21700000, 21900000; 0 for other types.
    static int32_t KeyOffset(int32_t type);

    // A row of AttrCount zeros, each pair [attribute, value] of `Growth` (respectively
    // `addGrowth`) setting its attribute, a later pair winning. `heroId` is not used: growth
    // depends on the quality alone. A missing row gives all zeros and a log line; a pair that is
    // too short or names an unknown attribute is logged and skipped.
    AttrRow GetAttrUp(int32_t heroId, int32_t quality);
    AttrRow GetAttrUpAdd(int32_t heroId, int32_t quality);

    int32_t type;  // 1 heroes, 3 devices

private:
    AttrRow Pairs(int32_t quality, IntArray2 HeroQualityUpConfig::*pairs, const char* field);
};

}  // namespace Corvane
