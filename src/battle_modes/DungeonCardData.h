#pragma once
// A card collected in a dungeon, as the server describes it.
#include <string>

namespace Corvane {

struct DungeonCardData {
    std::string cardBufferId;
    std::string cardBufferUnid;
    std::string args;
};

}  // namespace Corvane
