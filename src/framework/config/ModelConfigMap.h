#pragma once
// Role models ("model.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "model.conf": a role's model.
struct ModelConfig {
    int32_t id = 0;
    std::string name;
    std::string rootModel;   // asset key of the model object, taken from the object pool
    std::string bonesModel;  // not read
    std::string meshModel;   // not read

    static const ConfigFieldList<ModelConfig>& Fields();
};

class ModelConfigMap : public OnDemandConfig<ModelConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const ModelConfig> GetModelConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
