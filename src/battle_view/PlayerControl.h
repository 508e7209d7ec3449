#pragma once
// The role view of heroes and summons: turns the battle events its role raises into animations,
// effects, bullet views, buff images, head bars, hit numbers and state marks, owns the views of
// the role's pets and runs the transform in which a fallen role is replaced by the role it turns
// into. One handler feeds the simulation back: a big skill's cast image (event 8) starts the
// skill's play-out in the simulation, inside the event. Main thread.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle_view/RoleControl.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace Engine {
class SkeletonAnimation;
class Transform;
}  // namespace Engine

namespace Corvane {

class BattleEffectInfo;
class BattleInjured;
class Bullet;
class BulletItem;
class UIHud;
class UIState;
struct SkillEffectConfig;

class PlayerControl : public RoleControl {
public:
    // Battle-event handlers on the role's own listeners; the payload is the hit record unless
    // said otherwise.
    void Attack(const std::any& hit);          // 0: cast animation, cast effect, attack timer
    void AttackEffect(const std::any& hit);    // 8: cast image, skill play-out, enlargement
    void AddEffect(const std::any& hit);       // 29: the effect row's one-off image
    void SkillEffective(const std::any& hit);  // 12: hit image, flicker, shake, skin, transform
    void AddBuff(const std::any& hit);         // 10
    void RemoveBuff(const std::any& hit);      // 11
    void Shoot(const std::any& bullet);        // 1: the simulation's bullet
    void OnHpChanged();                        // 13
    void OnPlayerHurt(const std::any& hit);    // 43: hit number or dodge mark
    void OnRageChanged();                      // 16
    void OnShieldChanged();                    // 36
    void OnUseShield(const std::any& hit);     // 42: absorb mark
    void OnIdle() { Play("Idle", true); }      // 3
    void OnMove() { Play("Move", true); }      // 4
    void OnFalldown() { Play("Falldown", false); }  // 17
    void OnRun(const std::any& hit);                // 15: displacement, run or blink
    void OnBattleEventDeath(const std::any& hit);   // 7: the killer's kill-count mark
    void OnSkillComplete(const std::any& group);    // 54: enlargement back to normal

    // A defender of a union boss battle (types 12, 13): it never shows its head bar.
    bool IsUnionBoss() const;
    // Tweens the mesh node to maxBuffMeshScale x meshScale x scale over 0.2 s after `delay`.
    void SetMeshScale(float scale, float delay);
    // maxBuffMeshScale from the live buff images (at least 1), then SetMeshScale(1, 0).
    void SetBuffMeshScale();
    // 0 when the target lies within 45 degrees of the attacker's forward, else 2 when it is
    // nearer (lower z), else 1.
    static int32_t GetAttackDir(const BattleEffectInfo& hit);
    // The bullet view of a hit from the attack timer.
    void Shoot(const std::shared_ptr<BattleEffectInfo>& hit);
    void ClearHud();
    // Every buff image removed and the skeleton shown at full size again.
    void ClearState();
    // Pauses the skeleton at the end of an action.
    void BuffEndAction(const std::any& obj);
    Engine::Routine TransformAnim(Engine::Handle<Engine::SkeletonAnimation> own,
                                  Engine::Handle<Engine::SkeletonAnimation> other,
                                  Engine::Handle<Engine::Transform> otherTransform);
    // The hit number's kind for a damage (HurtType number); none when nothing is shown.
    static std::optional<int32_t> HurtKind(const BattleEffectInfo& hit, int32_t damage);
    // The damage as the hit number shows it: narrowed to 32 bits (wrapping), the absolute value
    // taken in 64 bits.
    static int32_t Narrow(int64_t damage);
    static int64_t Magnitude(int32_t damage);

    void UseBigskill(const std::any& obj) override;
    void InitEvents() override;
    void OnDie(const std::any& obj) override;

    Engine::Handle<UIHud> hud;
    std::map<std::string, Engine::Handle<Entity>> buffs;
    std::map<std::string, int32_t> buffEntityUseCount;
    std::map<std::string, float> buffScaleMap;
    std::map<std::string, float> animDuration;
    std::vector<Engine::Handle<RoleControl>> petControls;
    std::map<int64_t, std::shared_ptr<Bullet>> bulletMap;
    std::map<int64_t, Engine::Handle<BulletItem>> bulletItemMap;
    Engine::Handle<UIState> killState;
    BattleInjured* injured = nullptr;
    bool isTransform = false;
    bool isBigger = false;
    int32_t timerId = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void BeforeRelease() override;

private:
    // The duration of a skeleton animation; a missing name counts as 0 s (logged).
    float AnimDuration(const std::string& name) const;
    // The first-frame head bar, taken 0.1 s after the first frame.
    void TakeHud();
    // A self-removing effect at the view's position; nothing for an empty name.
    void PositionEffect(const std::string& name);
    Engine::Vector3 Position();
    Engine::Vector3 HeadPosition();
    // A state mark on a new "ui_state" page at the head.
    UIState* ShowState(int32_t type, int32_t value);
    // Activates the bar unless this is a union boss; whether it is active now. Only with ShowHp.
    bool ActivateBar();
    // The HP or rage bar: shown (unless a union boss) and updated while bars are on, else hidden.
    void UpdateBar(int32_t current, int32_t max);
    // current / max of the role's attributes as floats; 0 when the role has no attribute rows.
    float Ratio(int32_t current, int32_t max) const;
    void CreateBuffImage(const std::string& name, const SkillEffectConfig& row, const BattleEffectInfo& hit);
    void StartTransform(const BattleEffectInfo& hit);
    // Fills in one side of a bullet pairing: the view with its bullet, or whichever waits.
    void PairBullet(int64_t id, BulletItem* item, std::shared_ptr<Bullet> bullet);

    Engine::Tween meshTween_;
};

}  // namespace Corvane
