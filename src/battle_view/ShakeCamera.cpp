/*
 * Jitters the camera's viewport rectangle for a set time after the component is enabled, then
 * disables itself.
 */
#include "battle_view/ShakeCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Camera.h"

namespace Corvane {

void ShakeCamera::OnEnable() {
    isshakeCamera = true;
    selfCamera = GetComponent<Engine::Camera>();
    fps = shakeFps;
    shakeTime = setShakeTime;
    frameTime = 0.03f;
    shakeDelta = 0.005f;
}

void ShakeCamera::Update() {
    if (!isshakeCamera || shakeTime <= 0) return;
    shakeTime -= Engine::Time::deltaTime();
    if (shakeTime <= 0) {
        // Leads to OnDisable, which puts the full viewport back.
        SetEnabled(false);
        return;
    }
    frameTime += Engine::Time::deltaTime();
    // Moves the view at most once per 1 / fps seconds, about 0.022 at 45; frameTime starts at
    // 0.03, so the first update already moves it.
    if (frameTime <= 1 / fps) return;
    frameTime = 0;
    // Kept as designed: the offset runs from -delta to +2 delta, biased to one side.
    const float x = shakeDelta * (shakeLevel * Engine::Random::value() - 1);
    const float y = shakeDelta * (shakeLevel * Engine::Random::value() - 1);
    if (selfCamera) selfCamera->rect = {x, y, 1, 1};
}

void ShakeCamera::OnDisable() {
    if (selfCamera) selfCamera->rect = {0, 0, 1, 1};
    isshakeCamera = false;
}

}  // namespace Corvane
