#pragma once
// Camps ("camp.conf"), parsed whole and keyed by camp number.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/WholeFileConfig.h"

namespace Corvane {

// Row of "camp.conf": one camp.
struct CampConfig {
    int32_t id = 0;
    int32_t type = 0;  // camp number, the key
    std::string icon;
    std::string name;
    std::string des;
    int32_t buff = 0;  // skill group given to every role of the camp

    static const ConfigFieldList<CampConfig>& Fields();
};

class CampConfigMap : public WholeFileConfig<CampConfig> {
public:
    // The row of camp `id`; nothing and the info line "no camp id:" + id when there is none.
    std::shared_ptr<const CampConfig> GetConfig(int32_t id) const;

protected:
    ConfigStatus Add(std::string_view name, CampConfig&& row, std::size_t line) override;
};

}  // namespace Corvane
