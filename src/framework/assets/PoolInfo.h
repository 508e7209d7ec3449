#pragma once
// The description of one pool: its name, the template it copies, its size and whether that size
// is fixed. Not used by the system.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace Corvane {

struct PoolInfo {
    std::string name;
    Engine::Handle<Engine::GameObject> prefab;
    int32_t size = 0;
    bool fixedSize = false;
};

}  // namespace Corvane
