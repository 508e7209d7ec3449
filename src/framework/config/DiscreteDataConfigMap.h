#pragma once
// Shared numeric parameters ("discretedata.conf"), parsed whole: id -> parameter rows.
#include <cstdint>
#include <memory>

#include "framework/config/WholeFileConfig.h"

namespace Corvane {

// Row of "discretedata.conf"; only its parameter rows are kept.
struct DiscreteDataConfig {
    int32_t id = 0;
    IntArray2 param;  // parameter rows

    static const ConfigFieldList<DiscreteDataConfig>& Fields();
};

class DiscreteDataConfigMap : public WholeFileConfig<DiscreteDataConfig, IntArray2> {
public:
    // The parameter rows of `id`; nothing and the info line "no data id:" + id when none.
    std::shared_ptr<const IntArray2> GetConfig(int32_t id) const;

protected:
    ConfigStatus Add(std::string_view name, DiscreteDataConfig&& row, std::size_t line) override;
};

}  // namespace Corvane
