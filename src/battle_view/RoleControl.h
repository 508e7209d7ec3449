#pragma once
// The view of one simulated role: plays its skeletal animations, follows the role's position,
// spawns its effects and bullets from the object pool, flickers when hit and takes part in the
// big-skill slow-down. Its kinds: PlayerControl (heroes and summons, PlayerControl.h), PetControl,
// GhostControl.
// The creator sets `player` and `forBattle` before the view's first frame; without `forBattle`
// the view shows the role but does not follow it. Main thread.
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/roles/HeroPlayer.h"
#include "battle_view/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Color.h"
#include "engine/ui/MaterialPropertyBlock.h"
#include "engine/ui/Signal.h"
#include "framework/core/CallBack.h"
#include "framework/core/XTimer.h"

namespace Engine {
class Renderer;
class SkeletonAnimation;
class TrackEntry;
struct SkeletonEvent;
}  // namespace Engine

namespace Corvane {

class RoleControl : public Entity {
public:
    // Starts an animation on track 0 at the end of the frame; while the view is disabled or its
    // object inactive the request is kept in cacheAnimName / cacheAnimLoop instead.
    void Play(const std::string& animName, bool loop);
    // The skeleton back to its set-up pose and track 0 cleared.
    void Stop();
    // Time scale 0 while paused, speed x Q when resumed.
    void Pause(bool state);
    // Unless paused: the skeleton's time scale becomes speed x Q.
    void ApplyAnimSpeed();
    // The skin's head point and the skin itself.
    void SetSkin(const std::string& name);
    // The colour under "_TestColor" in the skeleton renderer's property block.
    void SkFlicker(Engine::Color color);
    // A white flicker, gone again 0.1 s later on the battle view timer.
    void OnHurt();
    // Spawns an effect (type 1), bullet (2) or bullet line (3) named `name` at `position`; the
    // asynchronous form finishes when the pooled asset arrives. Both answer the new entity at
    // once (null for another type). `action` runs when the effect has played, minus the
    // battle's early-attack lead, on the battle view timer.
    Entity* AsyncCreateEffect(const std::string& name, Engine::Vector3 position, int32_t type, bool autoRemove,
                              CallBack action, int32_t attackDir);
    Entity* SyncCreateEffect(const std::string& name, Engine::Vector3 position, int32_t type, bool autoRemove,
                             CallBack action, int32_t attackDir);
    // Event BATTLE_SKILL_EFFECT: the skill's image at the hit point (payload: the hit record).
    void SkillEffect(const std::any& hit);
    // Drops the role and the handlers this view added to it.
    void ClearPlayer();
    // The whole-number part of the role's move speed; 5 without a role. The view's own: it hides
    // Entity::Speed(), the entity's speed that every time scale of the view takes.
    float Speed() const;
    // The role's quickness as a whole number (truncated toward zero): the factor of every time
    // scale of the view.
    int32_t Q() const;

    void UseBigskill(const std::any& obj) override;
    void SetPlaySpeed(const std::any& obj) override;
    void ClearScene(const std::any& obj) override;
    // Battle-event handlers of the kind, bound by the first-frame set-up in a battle.
    virtual void InitEvents() {}
    // Event BATTLE_ONDIED of the role.
    virtual void OnDie(const std::any& obj);
    // Once: drops the role and its timers and destroys the view's object; the model and the
    // attached effects go back to the pool.
    virtual void Destroy();

    void OnQuicknessChanged() { ApplyAnimSpeed(); }
    void OnResetAnim() { Pause(false); }
    // A key event of the skeleton: its string value names a sound effect (none in the home scene).
    void SkAnimEvent(Engine::TrackEntry& track, const Engine::SkeletonEvent& event);

    std::shared_ptr<HeroPlayer> player;
    bool forBattle = false;
    XTimer timer;
    Engine::SkeletonAnimation* sk = nullptr;
    Engine::Transform* hitTrans = nullptr;
    Engine::Transform* headTrans = nullptr;
    Engine::Transform* centerTrans = nullptr;
    Engine::Transform* footTrans = nullptr;
    Engine::Transform* meshroot = nullptr;
    Engine::Transform* meshTrans = nullptr;
    float meshScale = 1;
    float maxBuffMeshScale = 1;
    std::string animName;
    std::string cacheAnimName;
    bool cacheAnimLoop = false;
    Engine::Renderer* skRenderer = nullptr;
    // The view's own flicker block and "_TestColor" id; they hide the entity's darkening ones.
    Engine::MaterialPropertyBlock mpb;
    int32_t colorID = 0;
    bool pauseAnim = false;
    Engine::GameObject* model = nullptr;
    float moveScale = 0.1f;
    bool isDie = false;
    std::map<std::string, Engine::Vector3> headPoints;
    Engine::Vector3 baseHeadPoint{};
    bool destroyValue = false;

protected:
    // The first-frame set-up: bones, skeleton, "Idle" and the role's events.
    void Start() override;
    // Advances the view timer and follows the role while it moves.
    void Update() override;
    // Fires the view timer's due callbacks.
    void LateUpdate() override;
    // Returns the model and the attached effects to the pool.
    void OnDestroy() override;

    // Handlers this view adds to a role's own listeners; a destroyed view removes exactly these.
    void Listen(const std::shared_ptr<HeroPlayer>& role, B_EventType type, const HeroPlayer::Callback& handler);
    void Listen(const std::shared_ptr<HeroPlayer>& role, B_EventType type, const HeroPlayer::CallbackT& handler);
    void RemoveRoleHandlers();
    // The handlers this view added removed, and the role dropped.
    void ReleasePlayer();
    // Runs before the model and the attached effects go back to the pool: a kind puts back what
    // it changed on the model.
    virtual void BeforeRelease() {}

private:
    struct RoleHandler {
        std::weak_ptr<HeroPlayer> role;
        B_EventType type;
        HeroPlayer::Callback plain;
        HeroPlayer::CallbackT payload;
    };

    Engine::Routine PlayRoutine(std::string name, bool loop);
    void OnTweenComplete();
    void UnbindAnimEvent();
    // Back to the pool: the head point restored, the effects under the centre and foot bones
    // removed, UI nodes under the foot bone and the model returned.
    void ReleaseAttachments();
    Entity* CreateHolder(const std::string& name, Engine::Vector3 position, int32_t type);
    void FinishEffect(Entity* entity, Engine::GameObject* asset, bool autoRemove, const CallBack& action,
                      int32_t attackDir);

    std::vector<RoleHandler> roleHandlers_;
    Engine::Signal<Engine::TrackEntry&, const Engine::SkeletonEvent&>::ListenerId animEventId_ = 0;
    Engine::Handle<Engine::SkeletonAnimation> eventSkeleton_;
};

// A pet that follows its owner.
class PetControl : public RoleControl {
public:
    // Destroyed 1 s later (real time) after playing "Falldown".
    void OnDie(const std::any& obj) override;

protected:
    void Start() override;

private:
    void OnIdle() { Play("Idle", true); }
    void OnMove() { Play("Move", true); }
};

// A neutral ghost role; its death does not destroy its view.
class GhostControl : public RoleControl {
protected:
    void Start() override;

private:
    void OnHurtEvent(const std::any&) { Play("Attacked", false); }
    void OnDied(const std::any&) { Play("Falldown", false); }
};

}  // namespace Corvane
