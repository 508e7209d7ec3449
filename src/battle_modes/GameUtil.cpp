/*
 * Cuts the engine clock's milliseconds to whole seconds: 1999 gives 1.
 */
#include "battle_modes/GameUtil.h"

#include "engine/core/UtcClock.h"

namespace Corvane {

int64_t GameUtil::GetTime() { return Engine::UtcClock::NowMilliseconds() / 1000; }

}  // namespace Corvane
