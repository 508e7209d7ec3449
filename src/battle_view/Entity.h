#pragma once
// Base of every object shown in a battle that follows the battle's play speed, slows down and
// darkens while a big skill plays and goes with a scene clear: role views, effects, bullets,
// delayed sub-effects and the battle scene.
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Color.h"

namespace Engine {
class Animator;
class GameObject;
class MaterialPropertyBlock;
class ParticleSystem;
class Renderer;
class Transform;
}  // namespace Engine

namespace Corvane {

class HeroPlayer;

class Entity : public Engine::MonoBehaviour {
public:
    Engine::Transform* CacheTransform();
    Engine::GameObject* CacheGameObject();

    // Setting the play-speed factor recomputes the effective speed; reading answers `speed`.
    float BaseSpeed() const { return speed; }
    void SetBaseSpeed(float value);
    void SetSpeedScale(float value);

    void InitComponent();
    void PlayParticle();
    void InitAnim();

    // The virtual operations, in slot order after the engine hooks.
    virtual void Remove(float delay);
    virtual void UseBigskill(const std::any& obj);
    virtual void UsedBigskill(const std::any& obj);
    virtual void OnDarken(bool state);
    virtual void SlowDown(const std::any& obj);
    virtual void OnPause(const std::any& obj);
    virtual void SetPlaySpeed(const std::any& obj);
    virtual void ClearScene(const std::any& obj);

    // Start slowed when enabled (set by the creator before enabling).
    bool isSlow = false;
    bool darkenModifyAlpha = true;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnDisable() override;

    Engine::Transform* mTrans = nullptr;
    Engine::GameObject* mGo = nullptr;
    float speed = 1;
    float baseSpeed = 1;
    float speedScale = 1;
    float playerSpeed = 1;
    int32_t usebigskillCout = 0;
    bool isStart = false;
    bool isInit = false;
    bool pauseState = false;
    bool darkenState = false;
    bool initSkeletonAnim = false;
};

}  // namespace Corvane
