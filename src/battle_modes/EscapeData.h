#pragma once
// Entering the escape mode also brings the nodes visited so far. The list is shared: the mode
// appends each node it reaches to the record's own list.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle_modes/BaseDungeonData.h"

namespace Corvane {

class EscapeData : public BaseDungeonData {
public:
    std::shared_ptr<std::vector<int32_t>> selectedIndexs = std::make_shared<std::vector<int32_t>>();
};

}  // namespace Corvane
