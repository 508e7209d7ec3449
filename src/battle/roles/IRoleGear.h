#pragma once
// What a role asks of each of its three gear holders (equipment set, rune set, exclusive gear):
// an attribute row and the skill ids they bring. The gear objects answer it.
#include <cstdint>
#include <vector>

#include "framework/config/ConstDefine.h"

namespace Corvane {

class IRoleGear {
public:
    virtual ~IRoleGear() = default;

    virtual const AttrRow& Attrs() const = 0;
    // Equipment and runes: the skill ids they add. Exclusive gear: its replacement skill ids.
    virtual std::vector<int32_t> Skills() const = 0;
    // Exclusive gear: the ids its replacements take the place of, position by position.
    virtual std::vector<int32_t> RemoveSkills() const { return {}; }
    // Exclusive gear: its level.
    virtual int32_t Lv() const { return 0; }
    virtual void UpdateLv(int32_t) {}
};

}  // namespace Corvane
