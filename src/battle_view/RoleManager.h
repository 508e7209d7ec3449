#pragma once
// The registry between the player's heroes, the battle simulation and the role views: role
// data handed over by Lua, the current teams of the running battle, a view for every role the
// simulation announces, and hero portraits for UI pages. Main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "framework/core/Singleton.h"

namespace Engine {
class Transform;
}

namespace Corvane {

class HeroPlayer;
class RoleControl;

class RoleManager : public Singleton<RoleManager> {
public:
    // The view registered under the role's id, or null.
    RoleControl* GetRoleEntity(const HeroPlayer& target);
    // That view's transform, or null.
    Engine::Transform* GetEntity(const HeroPlayer& target);
    // Empties the three current teams and the views of the running battle.
    void ClearBattleRoles();
    RoleControl* CreateEntity(const std::shared_ptr<HeroPlayer>& player, bool forBattle, bool cache);
    void CreateEntityAsync(const std::shared_ptr<HeroPlayer>& player, std::function<void(RoleControl*)> callback,
                           bool forBattle);
    // Stores or replaces the view under its player's id.
    void CacheEntity(RoleControl* view);
};

}  // namespace Corvane
