/*
 * Groups the recorded operations by raw clock value, then on each update takes the group matching
 * the battle clock and asks its slotted attackers to cast.
 */
#include "battle/rules/SimulateCtrl.h"

#include <algorithm>

#include "battle/GameCtrl.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/IRoleTurn.h"
#include "battle/rules/RoleCtrl.h"

namespace Corvane {

SimulateCtrl::SimulateCtrl(GameCtrl& ctrl, const std::vector<OperationInfo>& operations) {
    Ctrl = &ctrl;
    for (const OperationInfo& op : operations) operationMap.GetOrAdd(op.time._val).push_back(op.heroUid);
}

void SimulateCtrl::Update(LFloat) {
    if (!Ctrl || operationMap.Empty()) return;
    const BattleCtrl* rules = BattleCtrl::Of(Ctrl);
    const auto* roles = dynamic_cast<const RoleCtrl*>(Ctrl->RoleCtrl.get());
    if (!rules || !roles) return;
    const int32_t now = rules->PlayTimeCount._val;
    const std::vector<int64_t>* found = operationMap.Find(now);
    if (!found) return;
    // Copied because found points into the entry that the next line removes.
    const std::vector<int64_t> ids = *found;
    operationMap.Remove(now);
    const IRoleTurn& turn = IRoleTurn::Get();
    // Casts go out in slot order, not record order, and an id with no slotted attacker is skipped.
    for (const auto& role : roles->CurrTeam) {
        if (role && std::find(ids.begin(), ids.end(), role->Id) != ids.end()) turn.UseBigSkill(*role, true);
    }
}

}  // namespace Corvane
