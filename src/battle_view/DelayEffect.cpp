#include "battle_view/DelayEffect.h"

namespace Corvane {

void DelayEffect::ResetTime(const std::shared_ptr<HeroPlayer>&) {}
void DelayEffectSound::ResetTime(float) {}

}  // namespace Corvane
