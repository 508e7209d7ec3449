#include "battle_view/BulletLine.h"

namespace Corvane {

void BulletLine::SetCtrl(Engine::Transform*, Engine::Transform*) {}
void BulletLine::SetCtrl(Engine::Vector3, Engine::Transform*) {}
void BulletLine::SetEntity(Engine::GameObject*, const std::shared_ptr<HeroPlayer>&) {}

}  // namespace Corvane
