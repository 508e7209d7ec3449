#pragma once
// The dead-rising mode: the base mode as it is.
#include "battle_modes/BaseDungeon.h"

namespace Corvane {

class DeadRising : public BaseDungeon {};

}  // namespace Corvane
