#pragma once
// Shakes the camera on its object by moving its viewport rectangle: enabling the component
// starts one shake, which disables the component when it ends.
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class Camera;
}

namespace Corvane {

class ShakeCamera : public Engine::MonoBehaviour {
public:
    float shakeLevel = 3.0f;
    float setShakeTime = 0.5f;  // seconds
    float shakeFps = 45;
    bool isshakeCamera = false;
    float fps = 0;
    float shakeTime = 0;
    float frameTime = 0;
    float shakeDelta = 0.005f;
    Engine::Camera* selfCamera = nullptr;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace Corvane
