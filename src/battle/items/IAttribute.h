#pragma once
// What items and equipment sets give a role: share rows [id, 2, value] evaluated against the
// role's base attributes, a flat attribute array, and skill-group ids.
#include "framework/config/ConfigJson.h"
#include "framework/config/ConstDefine.h"

namespace Corvane {

class IAttribute {
public:
    virtual ~IAttribute() = default;
    virtual const IntArray2& ScaleAttrs() const = 0;
    // The attribute array; null for an item that has none.
    virtual const AttrRow* Attrs() const = 0;
    virtual const IntArray& Skills() const = 0;
};

// The base of the three equipment sets.
class DataBase {
public:
    virtual ~DataBase() = default;
};

}  // namespace Corvane
