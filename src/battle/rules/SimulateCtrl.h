#pragma once
// The replay of recorded big-skill casts: each recorded battle clock value fires once, in the
// first frame whose clock equals it exactly, asking the slotted attackers it names for their big
// skill.
#include <cstdint>
#include <vector>

#include "battle/BattleControllers.h"
#include "battle/OrderedMap.h"

namespace Corvane {

class SimulateCtrl : public ISimulateCtrl {
public:
    SimulateCtrl(GameCtrl& ctrl, const std::vector<OperationInfo>& operations);

    // Clock value (raw) to the hero ids recorded at it, in record order.
    OrderedMap<int32_t, std::vector<int64_t>> operationMap;

    void Update(LFloat dt) override;
    void LateUpdate() override {}
    void Dispose() override { operationMap.Clear(); }
};

}  // namespace Corvane
