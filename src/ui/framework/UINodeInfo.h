#pragma once
// One entry of a page's node list, stored with the page: the node's key in the page's Lua table,
// what it binds (a component, the object or its transform, by the node's type word) and the node.
#include <string>

#include "ui/framework/TreeRef.h"

namespace Corvane {

struct UINodeInfo {
    std::string KeyName;
    TreeRef Obj;
    TreeRef gameObject;
};

}  // namespace Corvane
