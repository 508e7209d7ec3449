#include "battle_view/BattleManager.h"

namespace Corvane {

float BattleManager::EarlyAttack() { return 0; }
bool BattleManager::ShowHp() const { return InDungeon; }
bool BattleManager::ShowBattleTips() const { return true; }
int32_t BattleManager::DelayCall(float seconds, CallBack handler) { return timer.DelayCall(seconds, std::move(handler)); }
void BattleManager::CheckComplete(const std::shared_ptr<HeroPlayer>&) {}
void BattleManager::Clear() {}

}  // namespace Corvane
