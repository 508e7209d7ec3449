#include "battle_view/PSScale.h"

namespace Corvane {

float PSScale::Reset(Engine::GameObject*, float) { return 0; }

}  // namespace Corvane
