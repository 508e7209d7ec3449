#include "battle_view/BattleInjured.h"

namespace Corvane {

void BattleInjured::SetShake(bool) {}

}  // namespace Corvane
