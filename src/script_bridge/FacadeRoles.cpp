#include "script_bridge/FacadeRoles.h"

#include "battle/roles/HeroPlayer.h"
#include "battle_view/RoleManager.h"

namespace Corvane::ZEL_IOSUtils {

HeroPlayer* ZEL_GetHeroPlayer(int64_t uid) {
    RoleManager* roles = RoleManager::Instance();
    if (roles == nullptr) return nullptr;
    const RoleManager::TeamSlots* teams[] = {&roles->CurrTeam, &roles->CurrHostileTeam, &roles->CurrNeutralTeam};
    for (int32_t slot = 0; slot < RoleManager::kSlots; ++slot) {
        for (const RoleManager::TeamSlots* team : teams) {
            const auto& role = (*team)[size_t(slot)];
            if (role && role->Id == uid) return role.get();
        }
    }
    return nullptr;
}

}  // namespace Corvane::ZEL_IOSUtils
