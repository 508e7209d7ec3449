/*
 * Flies a projectile step by step and settles what follows when a flight ends. SetCtrl turns a
 * record into a destination, direction and speed; Update moves along them, detects arrival and has
 * the world resolve the hit. Remove then either re-arms the same object through NextBounce and
 * SetCtrl or calls Destroy, which flags it for its owner. The straight flight and the arc back
 * both move it through set_position, so both drive the touch test. The record in data is shared by
 * these steps and replaced at a bounce.
 */
#include "battle/moves/Bullet.h"

#include <algorithm>

#include "battle/BattleError.h"
#include "battle/BattlePool.h"
#include "battle/combat/AreaShapes.h"
#include "battle/skills/SkillInfo.h"
#include "engine/core/Log.h"

namespace Corvane {

namespace {
constexpr int32_t kLineRange = 7;           // range kind of a line projectile
constexpr int32_t kFlyingCaster = 2;        // bullet: the caster flies with the projectile
constexpr LFloat kFieldMargin{true, 5000};  // off-field margin of a projectile without its caster
}  // namespace

Bullet::Bullet(IBulletWorld* world) : world_(world) {}

CombatRolePtr Bullet::Caster() const {
    return data ? CombatRoleOf(data->activeTarget) : nullptr;
}

const SkillConfig& Bullet::Config() const { return *data->skill->SkillConfig; }

void Bullet::SetCtrl(const std::shared_ptr<BattleEffectInfo>& record, Callback onComplete) {
    if (!record || !record->skill || !record->skill->SkillConfig)
        throw BattleError("Bullet.SetCtrl: a record without a skill");
    toDest = false;
    data = record;
    callback = std::move(onComplete);
    const SkillInfo& skill = *record->skill;
    const SkillConfig& config = *skill.SkillConfig;
    roleBullet = skill.skillType == kFlyingCaster;
    type = config.bullet_type;
    retiredTween = std::move(moveTween);
    moveTween = std::make_unique<Moves::BattleTween>(this);
    basePos = get_position();

    const CombatRolePtr caster = Caster();
    if (config.directivity != 0) {
        Dir = caster ? caster->Forward() : LVector3::zero;
    } else {
        if (config.range_type == 3 || config.range_type == 5) {
            const LFloat casterY = caster ? caster->Position().y() : LFloat::zero;
            // The skill's two coordinates are x and z; the height comes from the caster. The point
            // is also written to the record, replacing the hit position it came with.
            Dest = LVector3(skill.position[0], casterY, skill.position[1]);
            record->hitPos = Dest;
        } else {
            Dest = record->hitPos;
        }
        // Keeps the flight level at the projectile's own height; the record's hitPos is not
        // changed by this.
        Dest.y(get_position().y());
        Dir = (Dest - get_position()).normalized();
    }

    // Without a speed of its own the flight is timed instead: a distance of 6 with a delay of 300
    // gives 6 / 300 * 1000 = 20 per second.
    if (skill.bulletSpeed <= 0) {
        if (config.delay.empty())
            throw BattleError("Bullet.SetCtrl: skill " + std::to_string(config.id) + " has no delay entry");
        // The flight takes delay[0] milliseconds: distance / ms, then x 1000, both on the raw.
        Speed = (LVector3::Distance(basePos, Dest) / config.delay[0]) * 1000;
    } else {
        Speed = skill.bulletSpeed;
    }

    if (config.range_type == kLineRange) {
        // A line projectile flies its whole length along Dir, past the point it was aimed at; a
        // negative aoeRange stands for a length of 1000.
        const LFloat length = skill.aoeRange < 0 ? LFloat(1000) : skill.aoeRange;
        Dest = get_position() + Dir * length;
        collect = std::make_unique<LCollision>(this, world_->Maps());
        collect->StartCollect([this](const CombatRolePtr& role) { OnCollisionReturn(role); });
    }
}

void Bullet::set_position(const LVector3& value) {
    if (roleBullet) {
        if (const CombatRolePtr caster = Caster()) world_->SetPosition(*caster, value);
    }
    if (value != position_) {
        // Stored before the touch test runs, because the test reads the position back through
        // get_position.
        position_ = value;
        if (collect) collect->Update(LFloat::zero);
    }
}

void Bullet::Update(LFloat dt) {
    retiredTween.reset();
    addTime += dt;
    const CombatRolePtr caster = Caster();
    // SetCtrl does not clear addTime, so one limit covers the first flight and its bounces
    // together. A missing caster also ends the flight, which covers a projectile that was never
    // armed.
    if (addTime >= maxTime || !caster) {
        Remove(false);
        return;
    }
    const bool flyingCaster = data->skill->skillType == kFlyingCaster;
    if (!world_->OnBattlefield(get_position(), flyingCaster ? LFloat::zero : kFieldMargin)) {
        Remove(false);
        return;
    }
    if (roleBullet && !world_->IsAttacking(*caster)) {
        Remove();
        return;
    }
    if (useTween) {
        moveTween->Update(dt);
        return;
    }
    set_position(get_position() + (Dir * dt) * Speed);
    // A negative dot product means the step went past Dest: with Dest at 10 and the projectile at
    // 10.5 it is -0.5. Landing exactly on Dest gives 0 and takes one more step. A zero Dir would
    // stay at 0 forever, so it counts as arrived.
    const bool arrived = LVector3::Dot(Dest - get_position(), Dir) < 0 || Dir == LVector3::zero;
    if (!arrived) return;
    // A second arrival is the end of the way back, which makes no hit.
    if (toDest) {
        Remove();
        return;
    }
    toDest = true;
    world_->HitTargets(caster, data);
    switch (type) {
        case HitAndArcBack:
            useTween = true;
            // The arc ends in Remove from inside the driver's own Update, and Remove may replace
            // moveTween at that moment.
            moveTween->OnComplete([this] { Remove(); });
            moveTween->DOMove(TweenType::LeftParabola, basePos, LFloat::one, LFloat::zero);
            return;
        case HitAndReturn:
            // The way back uses the same straight flight with the launch point as Dest.
            Dest = basePos;
            Dir = (basePos - get_position()).normalized();
            return;
        default:
            Remove();
            return;
    }
}

void Bullet::Remove() { Remove(true); }

void Bullet::Remove(bool mayBounce) {
    if (!data || !data->skill || !data->skill->SkillConfig) {  // never armed
        Destroy();
        return;
    }
    const SkillConfig& config = Config();
    if (config.bullet != 1) {
        Destroy();
        return;
    }
    // With tar_num 3, two recorded ids still allow a bounce and three do not.
    if (mayBounce && config.bullet_mode == 1 && std::ssize(data->hurtTargetIds) < config.tar_num) {
        std::shared_ptr<BattleEffectInfo> next;
        try {
            next = NextBounce();
        } catch (const std::exception& e) {
            // A failed search ends this projectile instead of letting the exception leave Update.
            Engine::Log::Error(std::string("Bullet.Remove: no next target: ") + e.what());
            Destroy();
            return;
        }
        if (next) {
            // The null callback replaces the one given at launch, so Destroy runs none after a
            // bounce.
            SetCtrl(next, nullptr);
            return;
        }
    }
    Destroy();
}

std::shared_ptr<BattleEffectInfo> Bullet::NextBounce() {
    const CombatRolePtr caster = Caster();
    if (!caster) return nullptr;
    // The sub-skill's area around the last hit point, the last target first.
    for (const CombatRolePtr& role : AreaShapes::GetSkillTargets(caster, *data)) {
        if (!role || !role->CanSelect()) continue;
        const auto& hurt = data->hurtTargetIds;
        if (std::find(hurt.begin(), hurt.end(), role->Id()) != hurt.end()) continue;
        auto next = MakePooled<BattleEffectInfo>();
        next->skillGroupId = data->skillGroupId;
        next->skillGroupSubType = data->skillGroupSubType;
        next->activeTarget = data->activeTarget;
        next->skill = data->skill;
        next->skillFactor = data->skillFactor;
        next->passiveTarget = role;
        next->hitPos = role->Position();
        // The ids travel with the new record, so later bounces skip the roles hit earlier in the
        // chain.
        next->hurtTargetIds = hurt;
        return next;
    }
    return nullptr;
}

void Bullet::Destroy() {
    // The object is not freed here, since callers further up, such as Update or the move driver,
    // are still running on it.
    IsDestroy = true;
    if (callback) callback(data);
}

void Bullet::OnCollisionReturn(const CombatRolePtr& role) {
    const CombatRolePtr caster = Caster();
    if (!role || !caster) return;
    // Allies of the caster, neutrals and roles that cannot be selected are passed through
    // untouched.
    if (role->Side() == caster->Side() || role->Side() == CampType::Neutral || !role->CanSelect()) return;
    data->passiveTarget = role;
    world_->BeingSkilled(role, data);
}

}  // namespace Corvane
