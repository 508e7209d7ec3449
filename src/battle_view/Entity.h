#pragma once
// Base of every object shown in a battle that follows the battle's play speed, slows down and
// darkens while a big skill plays and goes with a scene clear: role views, effects, bullets,
// delayed sub-effects and the battle scene. While enabled it listens on the global bus to
// USE_BIGSKILL 18 and USED_BIGSKILL 21 (the caster's id), CHANGE_SPEED 20 (the new speed, 0 when
// paused) and CLEAR_SCENE 22. Main thread.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/MaterialPropertyBlock.h"

namespace Engine {
class Animator;
class GameObject;
class ParticleSystem;
class Renderer;
class Transform;
}  // namespace Engine

namespace Corvane {

class HeroPlayer;

class Entity : public Engine::MonoBehaviour {
public:
    using Rgba = Engine::MaterialPropertyBlock::Rgba;
    // [0] darkened "_Color", [1] base "_Color", [2] darkened "_TintColor", [3] base "_TintColor".
    using TempColor = std::array<Rgba, 4>;

    Engine::Transform* CacheTransform();
    Engine::GameObject* CacheGameObject();

    // Setting the play-speed factor recomputes the effective speed; reading answers `speed`.
    float BaseSpeed() const { return speed; }
    void SetBaseSpeed(float value);
    void SetSpeedScale(float value);

    // Once: the property block, the colour ids, the renderers with their base and darkened
    // colours, the particle systems and the animators (inactive children included).
    void InitComponent();
    // Plays every particle system collected.
    void PlayParticle();
    // The skeletal animations restart on the next enabling.
    void InitAnim();
    // Waits until the end of the frame, then runs InitComponent.
    Engine::Routine DelayInit();

    // The virtual operations, in slot order after the engine hooks. The object payloads are the
    // bus's: a role id (int64), a speed (float) or a flag (bool).
    virtual void Remove(float delay);
    virtual void UseBigskill(const std::any& obj);
    virtual void UsedBigskill(const std::any& obj);
    virtual void OnDarken(bool state);
    virtual void SlowDown(const std::any& obj);
    virtual void OnPause(const std::any& obj);
    virtual void SetPlaySpeed(const std::any& obj);
    virtual void ClearScene(const std::any& obj);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnDisable() override;

    // `call` wrapped so that it does nothing once this entity is destroyed or its destruction
    // asked (for delayed calls on timers that outlive their views).
    std::function<void()> WhileAlive(std::function<void()> call);

    // Payload readers: a number of any arithmetic type, a flag, a role id; empty (and a log
    // line naming `what`) for another payload.
    static std::optional<float> PayloadFloat(const std::any& obj, const char* what) {
        // The usual float is read inline: out of line, the result went through memory and stalled.
        if (const float* value = std::any_cast<float>(&obj)) return *value;
        return PayloadNumber(obj, what);
    }
    static std::optional<bool> PayloadBool(const std::any& obj, const char* what);
    static std::optional<int64_t> PayloadId(const std::any& obj, const char* what);

    // Start slowed when enabled (set by the creator before enabling).
    bool isSlow = false;
    // The darkening also halves the alpha.
    bool darkenModifyAlpha = true;

    float Speed() const { return speed; }
    float SpeedScale() const { return speedScale; }
    float PlayerSpeed() const { return playerSpeed; }
    int32_t UseBigskillCount() const { return usebigskillCout; }
    bool DarkenState() const { return darkenState; }
    bool PauseState() const { return pauseState; }
    bool IsInit() const { return isInit; }

protected:
    // The battle's play speed (1 without a battle manager).
    static float CurrentPlaySpeed();
    void RecomputeSpeed() { speed = baseSpeed * speedScale * playerSpeed; }
    // The big-skill steps of a part of a role's effect: the base step, then another role's big
    // skill slows and darkens it, and the end of its owner's big skill clears `casting`.
    void OwnedUseBigskill(const std::any& obj, bool casting);
    void OwnedUsedBigskill(const std::any& obj, int64_t owner, bool& casting);
    Engine::Routine RestartSkeletons();

    Engine::Transform* mTrans = nullptr;
    Engine::GameObject* mGo = nullptr;
    float speed = 1;
    float baseSpeed = 1;
    float speedScale = 1;
    float playerSpeed = 1;
    int32_t usebigskillCout = 0;
    std::vector<Engine::Handle<Engine::Renderer>> renderers;
    std::vector<Engine::Handle<Engine::ParticleSystem>> pss;
    std::vector<Engine::Handle<Engine::Animator>> animators;
    bool isStart = false;
    bool isInit = false;
    bool pauseState = false;
    bool darkenState = false;
    std::unique_ptr<Engine::MaterialPropertyBlock> mpb;
    int colorID = 0;
    int tintColorID = 0;
    bool initSkeletonAnim = false;
    // One entry per renderer of `renderers`; empty for a renderer without a shared material.
    std::vector<std::optional<TempColor>> tempColor;
    int32_t rendererCount = 0;

private:
    // PayloadFloat for the payloads other than a float.
    static std::optional<float> PayloadNumber(const std::any& obj, const char* what);

    bool registered_ = false;
};

}  // namespace Corvane
