#pragma once
// What sits in one equipment or rune slot of a role, as the scripts fill it. The item pieces and
// the sets that turn these records into attributes are built with the equipment code.
#include <memory>

namespace Corvane {

class ItemData;

struct WearInfo {
    int posInt = 0;                  // the slot, 0..6
    bool isOpen = false;             // the slot is open
    std::shared_ptr<ItemData> item;  // the piece in the slot, or none
};

}  // namespace Corvane
