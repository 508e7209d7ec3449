#pragma once
// The controllers of a real battle: the role registry, the rules controller and the replay of
// recorded casts. BattleBinding::Bind() binds it at start-up as the one GameCtrl::Create uses.
#include <memory>

#include "battle/BattleControllers.h"

namespace Corvane {

class BattleRules : public IControllerFactory {
public:
    static std::shared_ptr<const IControllerFactory> Make();
    // Binds the factory as the one GameCtrl::Create uses.
    static void Bind();

    std::shared_ptr<IRoleCtrl> CreateRoleCtrl(GameCtrl& ctrl) const override;
    std::shared_ptr<IBattleCtrl> CreateBattleCtrl(GameCtrl& ctrl) const override;
    std::shared_ptr<ISimulateCtrl> CreateSimulateCtrl(GameCtrl& ctrl,
                                                      const std::vector<OperationInfo>& operations) const override;
};

}  // namespace Corvane
