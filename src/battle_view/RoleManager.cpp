#include "battle_view/RoleManager.h"

namespace Corvane {

RoleControl* RoleManager::GetRoleEntity(const HeroPlayer&) { return nullptr; }
Engine::Transform* RoleManager::GetEntity(const HeroPlayer&) { return nullptr; }
void RoleManager::ClearBattleRoles() {}
RoleControl* RoleManager::CreateEntity(const std::shared_ptr<HeroPlayer>&, bool, bool) { return nullptr; }
void RoleManager::CreateEntityAsync(const std::shared_ptr<HeroPlayer>&, std::function<void(RoleControl*)>, bool) {}
void RoleManager::CacheEntity(RoleControl*) {}

}  // namespace Corvane
