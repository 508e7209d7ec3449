#include "battle_view/BattleEffect.h"

namespace Corvane {

void BattleEffect::SetEntity(Engine::GameObject*, const std::shared_ptr<HeroPlayer>&) {}
void BattleEffect::Remove(float delay) { Entity::Remove(delay); }

}  // namespace Corvane
