#pragma once
// A projectile fired by a sub-skill: it flies from its launch point toward a destination at a
// speed, hits on arrival (through its caster), then ends, flies back (type 2) or arcs back
// (type 3). A line projectile (range kind 7) also affects every enemy it touches on the way; a
// bouncing one (bullet_mode 1) jumps on to the next unhit target until it has hit tar_num roles.
// Stepped by its shooter with the shooter's frame time; the shooter drops it once IsDestroy.
#include <functional>
#include <memory>

#include "battle/moves/BattleTween.h"
#include "battle/moves/IBulletWorld.h"
#include "battle/moves/LCollision.h"
#include "battle/roles/ActorObject.h"
#include "battle/skills/BattleEffectInfo.h"
#include "framework/config/SkillConfigMap.h"

namespace Corvane {

class Bullet : public ActorObject {
public:
    using Callback = std::function<void(const std::shared_ptr<BattleEffectInfo>&)>;

    // Flight kinds (the sub-skill's bullet_type).
    static constexpr int32_t HitAndEnd = 1;
    static constexpr int32_t HitAndReturn = 2;
    static constexpr int32_t HitAndArcBack = 3;

    // world: the battle and shooter services; outlives the projectile.
    explicit Bullet(IBulletWorld* world);

    // Aims and arms the projectile for the record from where it stands. onComplete may be empty.
    // Raises a BattleError when the sub-skill has no delay entry to time a speedless flight by.
    void SetCtrl(const std::shared_ptr<BattleEffectInfo>& record, Callback onComplete);
    void Update(LFloat dt);
    // The flight is over: bounce on, or end.
    void Remove();
    // Ends the projectile and runs the completion callback, if any, with the record.
    void Destroy();
    // The touch test's report of a role inside the radius.
    void OnCollisionReturn(const CombatRolePtr& role);

    LVector3 get_position() const override { return position_; }
    // A flying caster is moved along first; a changed point runs the touch test.
    void set_position(const LVector3& value) override;

    LVector3 Dir;
    LVector3 Dest;
    LFloat Speed;
    bool IsDestroy = false;

    const std::shared_ptr<BattleEffectInfo>& Data() const { return data; }
    LFloat AddTime() const { return addTime; }
    bool HasCollision() const { return collect != nullptr; }

private:
    // Remove, but a bounce only while the flight may still go on: a bouncing projectile past the
    // time limit or off the field would be re-armed at every frame without ever arriving.
    void Remove(bool mayBounce);
    std::shared_ptr<BattleEffectInfo> NextBounce();
    CombatRolePtr Caster() const;
    const SkillConfig& Config() const;

    IBulletWorld* world_;
    LVector3 position_;
    Callback callback;
    LFloat addTime;
    int32_t type = HitAndEnd;
    LVector3 basePos;
    bool toDest = false;
    bool useTween = false;
    std::unique_ptr<LCollision> collect;
    LFloat maxTime{true, 5000};
    std::shared_ptr<BattleEffectInfo> data;
    bool roleBullet = false;
    std::unique_ptr<Moves::BattleTween> moveTween;
    // The driver a re-arm replaced; kept until the next step because the re-arm may run inside
    // its own completion (an arc back that bounces on).
    std::unique_ptr<Moves::BattleTween> retiredTween;
};

}  // namespace Corvane
