#pragma once
// What the equipment sets read from the role that wears them: its base attributes (for share
// rows), its faction and its config row (role class and exclusive gear id).
#include <cstdint>
#include <memory>

#include "framework/config/HeroConfigMap.h"
#include "framework/config/RoleAttrType.h"

namespace Corvane {

class IEquipWearer {
public:
    virtual ~IEquipWearer() = default;
    // The role's base attribute id (0..31), read at the moment of the call.
    virtual int32_t GetBaseAttr(RoleAttrType id) const = 0;
    // The role's faction: the camp number of its config row.
    virtual int32_t Camp() const = 0;
    // The role's config row, or null.
    virtual std::shared_ptr<const HeroConfig> Config() const = 0;
};

}  // namespace Corvane
