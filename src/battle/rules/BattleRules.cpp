/*
 * Supplies the controllers of a real battle: Bind hands GameCtrl one shared factory, and each
 * create call builds a new controller for the battle passed in.
 */
#include "battle/rules/BattleRules.h"

#include "battle/GameCtrl.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/rules/SimulateCtrl.h"

namespace Corvane {

std::shared_ptr<const IControllerFactory> BattleRules::Make() { return std::make_shared<BattleRules>(); }

void BattleRules::Bind() { GameCtrl::BindControllers(Make()); }

std::shared_ptr<IRoleCtrl> BattleRules::CreateRoleCtrl(GameCtrl& ctrl) const { return std::make_shared<RoleCtrl>(ctrl); }

// BattleCtrl derives from enable_shared_from_this, so it has to be owned by a shared_ptr from the
// start.
std::shared_ptr<IBattleCtrl> BattleRules::CreateBattleCtrl(GameCtrl& ctrl) const {
    return std::make_shared<BattleCtrl>(ctrl);
}

std::shared_ptr<ISimulateCtrl> BattleRules::CreateSimulateCtrl(GameCtrl& ctrl,
                                                               const std::vector<OperationInfo>& operations) const {
    return std::make_shared<SimulateCtrl>(ctrl, operations);
}

}  // namespace Corvane
