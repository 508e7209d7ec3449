/*
 * Pairs the field names of a model row with the ModelConfig members that hold them, in a list
 * built once and shared.
 */
#include "framework/config/ModelConfigMap.h"

namespace Corvane {

const ConfigFieldList<ModelConfig>& ModelConfig::Fields() {
    static const ConfigFieldList<ModelConfig> fields = {
        {"id", &ModelConfig::id},
        {"name", &ModelConfig::name},
        {"rootModel", &ModelConfig::rootModel},
        {"bonesModel", &ModelConfig::bonesModel},
        {"meshModel", &ModelConfig::meshModel},
    };
    return fields;
}

}  // namespace Corvane
