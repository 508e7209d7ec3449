#include "battle_view/BattleMapManager.h"

namespace Corvane {

void BattleMapManager::LoadBattleMap(int32_t, const std::string&, const std::string&) {}
void BattleMapManager::View(bool) {}
void BattleMapManager::Clear() {}
Engine::Vector3 BattleMapManager::CheckRolePoint(Engine::Vector3 point) { return point; }

}  // namespace Corvane
