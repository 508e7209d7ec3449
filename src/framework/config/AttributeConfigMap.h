#pragma once
// Combat-power weights of the attribute types ("attribute.conf"), parsed whole.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "framework/config/BaseConfig.h"

namespace Corvane {

class AttributeConfigMap : public BaseConfig {
public:
    // Row of "attribute.conf".
    struct AttributeConfig {
        int32_t id = 0;     // attribute type, a RoleAttrType value
        int32_t fight = 0;  // combat-power weight of that attribute

        static const ConfigFieldList<AttributeConfig>& Fields();
    };

    // Called after every load with the weights; the attribute arithmetic installs its
    // initialisation here (it copies the weights).
    static inline std::function<void(std::span<const int32_t>)> AttrUtilInit;

    // AttrCount weights, one per attribute type, 0 where the file has no row. A row whose id is
    // outside the attribute types is logged and refused.
    ConfigStatus Initialize(std::string_view jsonData) override;
    void Dispose() override { attrCombat.clear(); }

    // The weights indexed by attribute type; empty before a load and after Dispose.
    const std::vector<int32_t>& GetAttrCombat() const { return attrCombat; }

private:
    std::vector<int32_t> attrCombat;
};

}  // namespace Corvane
