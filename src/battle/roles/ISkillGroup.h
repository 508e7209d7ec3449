#pragma once
// What a role asks of one of its skill groups. The skill-group objects built from config rows
// answer it; tests give small stand-ins.
#include <cstdint>
#include <vector>

#include "math/LFloat.h"

namespace Corvane {

class ISkillGroup {
public:
    virtual ~ISkillGroup() = default;

    virtual int32_t Id() const = 0;
    virtual int32_t SkillType() const = 0;  // 1: active (casts sub-skills); otherwise passive
    virtual int32_t SubType() const = 0;    // active: 1 big skill, 0 normal attack; passive: trigger kind
    virtual const std::vector<int32_t>& TypeCon() const = 0;                 // condition kinds
    virtual const std::vector<std::vector<int32_t>>& TypeValue() const = 0;  // their values
    virtual const std::vector<int32_t>& Runes() const = 0;                   // groups this one brings
    virtual LFloat Distance() const = 0;                                     // reach, squared

    virtual void ResetByRoleLv(int32_t lv) = 0;
    virtual bool CanExe() const = 0;
    virtual void Complete() = 0;
    virtual void InitState() = 0;
};

}  // namespace Corvane
