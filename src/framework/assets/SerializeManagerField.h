#pragma once
// A scene's limits for the pool's trim; copied into the pool manager when the component wakes.
#include <cstdint>

#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class SerializeManagerField : public Engine::MonoBehaviour {
public:
    int64_t poolMgr_MaxUnusedTime = 60000;         // ms
    int32_t poolMgr_MaxHomeStandbyTimeCount = 60;  // s
    int32_t poolMgr_MaxTimeCount = 30;             // s

    void Awake() override;
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<SerializeManagerField>(*this);
    }
};

}  // namespace Corvane
