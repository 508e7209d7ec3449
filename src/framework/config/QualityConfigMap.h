#pragma once
// Quality frames and halos ("qualityshow.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "qualityshow.conf": the look of one quality grade.
struct QualityConfig {
    int32_t id = 0;     // quality
    std::string halo;   // file name of the halo sprite; the text before its first '.' names the sprite
    std::string frame;  // sprite of the quality frame; not read

    static const ConfigFieldList<QualityConfig>& Fields();
};

class QualityConfigMap : public OnDemandConfig<QualityConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const QualityConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
