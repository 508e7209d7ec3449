#pragma once
// Controllers that do nothing: a battle built with them costs only the frame itself, the
// baseline the battle benchmarks compare against.
#include <memory>
#include <vector>

#include "battle/BattleControllers.h"
#include "battle/BattleDataInfo.h"
#include "battle/GameCtrl.h"

namespace Corvane::Bench {

struct Idle : IRoleCtrl, IBattleCtrl, ISimulateCtrl {
    void Update(LFloat) override {}
    void LateUpdate() override {}
    void Dispose() override {}
    void EnterBattle(BattleDataInfo&) override {}
    void CheckComplete(HeroPlayer*) override {}
    int32_t GetBattleType() const override { return 1000; }  // no completion check of its own
};

struct IdleFactory : IControllerFactory {
    std::shared_ptr<IRoleCtrl> CreateRoleCtrl(GameCtrl&) const override { return std::make_shared<Idle>(); }
    std::shared_ptr<IBattleCtrl> CreateBattleCtrl(GameCtrl&) const override {
        return std::make_shared<Idle>();
    }
    std::shared_ptr<ISimulateCtrl> CreateSimulateCtrl(GameCtrl&,
                                                      const std::vector<OperationInfo>&) const override {
        return std::make_shared<Idle>();
    }
};

}  // namespace Corvane::Bench
