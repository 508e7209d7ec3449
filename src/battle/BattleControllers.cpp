/*
 * Default look-ups for the optional faces of a controller: each cross-casts the object by its
 * run-time type, so a controller that also derives from the face is found and any other yields
 * null.
 */
#include "battle/BattleControllers.h"

#include "battle/combat/ICombatBattle.h"
#include "battle/combat/ICombatRegistry.h"
#include "battle/roles/IRoleBattleInfo.h"
#include "battle/skills/IPassiveBattle.h"

namespace Corvane {

const IRoleBattleInfo* IBattleCtrl::RoleInfo() const { return dynamic_cast<const IRoleBattleInfo*>(this); }

ICombatBattle* IBattleCtrl::CombatBattle() { return dynamic_cast<ICombatBattle*>(this); }

const IPassiveBattle* IBattleCtrl::PassiveBattle() const { return dynamic_cast<const IPassiveBattle*>(this); }

const ICombatRegistry* IRoleCtrl::CombatRegistry() const { return dynamic_cast<const ICombatRegistry*>(this); }

}  // namespace Corvane
