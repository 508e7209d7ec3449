#pragma once
// Camp halos ("camphalo.conf"), parsed whole and keyed by camp.
#include <cstdint>
#include <memory>

#include "framework/config/WholeFileConfig.h"

namespace Corvane {

// Row of "camphalo.conf": the halo of one camp.
struct CampHaloConfig {
    int32_t id = 0;
    int32_t camp = 0;  // the key
    IntArray number;   // role-count thresholds
    IntArray3 buff;    // halo rows per threshold

    static const ConfigFieldList<CampHaloConfig>& Fields();
};

class CampHaloConfigMap : public WholeFileConfig<CampHaloConfig> {
public:
    // The halo of `camp`; nothing and the error line "no camphalo type:" + camp when none.
    std::shared_ptr<const CampHaloConfig> GetConfig(int32_t camp) const;

protected:
    ConfigStatus Add(std::string_view name, CampHaloConfig&& row, std::size_t line) override;
};

}  // namespace Corvane
