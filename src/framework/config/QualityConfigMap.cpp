/*
 * Pairs the field names of a quality row with QualityConfig members, in one list built at first
 * use.
 */
#include "framework/config/QualityConfigMap.h"

namespace Corvane {

const ConfigFieldList<QualityConfig>& QualityConfig::Fields() {
    static const ConfigFieldList<QualityConfig> fields = {
        {"id", &QualityConfig::id},
        {"halo", &QualityConfig::halo},
        {"frame", &QualityConfig::frame},
    };
    return fields;
}

}  // namespace Corvane
