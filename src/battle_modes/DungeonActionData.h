#pragma once
// An action waiting on a node of a dungeon's map, as the server describes it.
#include <cstdint>
#include <string>

namespace Corvane {

struct DungeonActionData {
    std::string mapGridId;
    int32_t gridStype = 0;
    std::string args;
};

}  // namespace Corvane
