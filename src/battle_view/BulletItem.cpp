#include "battle_view/BulletItem.h"

namespace Corvane {

void BulletItem::SetCtrl(const std::shared_ptr<BattleEffectInfo>&, Completion) {}
void BulletItem::SetBullet(const std::shared_ptr<Bullet>&) {}
void BulletItem::SetEntity(Engine::GameObject*, const std::shared_ptr<HeroPlayer>&) {}

}  // namespace Corvane
