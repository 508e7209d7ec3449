/*
 * Moves the view of a shot and ends it. SetCtrl works out direction, destination, speed and
 * rotation from the hit record; Update then advances the view each frame, taking destination and
 * direction from the linked simulation bullet once there is one. Removal destroys either the whole
 * object or this component, and the destruction hands the record back through the completion
 * callback.
 */
#include "battle_view/BulletItem.h"

#include <string>

#include "battle/moves/Bullet.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillInfo.h"
#include "battle_view/RoleControl.h"
#include "battle_view/RoleManager.h"
#include "battle_view/ViewVectors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Corvane {

namespace {

using Engine::Vector3;
namespace V = ViewVectors;

// Gives null for an empty carrier and for one that is not a HeroPlayer.
std::shared_ptr<HeroPlayer> AsRole(const std::shared_ptr<IEffectCarrier>& carrier) {
    return std::dynamic_pointer_cast<HeroPlayer>(carrier);
}

}  // namespace

const SkillConfig* BulletItem::Config() const {
    return data && data->skill ? data->skill->SkillConfig.get() : nullptr;
}

// A disposed attacker counts as none, which is what lets Update end an unlinked view.
std::shared_ptr<HeroPlayer> BulletItem::Attacker() const {
    std::shared_ptr<HeroPlayer> attacker = data ? AsRole(data->activeTarget) : nullptr;
    return attacker && !attacker->disposeValue ? attacker : nullptr;
}

void BulletItem::SetCtrl(const std::shared_ptr<BattleEffectInfo>& record, Completion onBulletComplete) {
    // Record and callback are stored before the check below, so the completion still fires on
    // destruction when the record has no skill.
    data = record;
    callback = std::move(onBulletComplete);
    const SkillConfig* config = Config();
    if (!config) {
        Engine::Log::Error("BulletItem.SetCtrl: the hit record has no skill");
        return;
    }
    const SkillInfo& skill = *data->skill;
    type = config->bullet_type;
    Engine::Transform* t = CacheTransform();
    basePos = t->position();
    const std::shared_ptr<HeroPlayer> attacker = Attacker();
    const Vector3 shooter = attacker ? V::FromLogic(attacker->get_position()) : basePos;

    const bool directed = config->directivity != 0;
    if (directed) {
        dir = attacker ? V::FromLogic(attacker->get_forward()) : Vector3::zero();
    } else {
        if (config->range_type == 5 || config->range_type == 3) {
            // The skill's position has two coordinates on the ground: the second one becomes z,
            // not y.
            dest = {skill.position[0].ToFloat(), shooter.y, skill.position[1].ToFloat()};
        } else {
            dest = V::FromLogic(data->hitPos);
        }
        // The shot flies level by default. Unless bullet is 2, the height is then taken from the
        // target's hit point if its view has one.
        dest.y = t->position().y;
        if (config->bullet != 2) {
            if (const std::shared_ptr<HeroPlayer> target = AsRole(data->passiveTarget)) {
                RoleControl* view = RoleManager::Instance()->GetRoleEntity(*target);
                if (view && view->hitTrans) dest.y = view->hitTrans->position().y;
            }
        }
        dir = V::Normalized(dest - t->position());
    }

    // The view arrives when the simulation's bullet does. A directed shot's destination comes
    // with the linked bullet: until then it flies at the skill's own speed (or the linked
    // bullet's, for a shot timed by its delay). A zero divisor puts the view at its destination.
    if (directed) {
        // Zero means not known yet: Update then takes the speed of the linked bullet.
        speed = skill.bulletSpeed > 0 ? skill.bulletSpeed.ToFloat() : 0;
    } else if (skill.bulletSpeed <= 0) {
        const float delay = config->delay.empty() ? 0.0f : float(config->delay[0]);
        if (delay == 0) {
            t->SetPosition(dest);
            speed = 0;
        } else {
            // The delay is in milliseconds: 6 units in 300 gives 6 / 300 * 1000 = 20 units per
            // second.
            speed = V::Distance(basePos, dest) / delay * 1000;
        }
    } else {
        // The time is measured from the shooter but the speed from the view's own start, so both
        // arrive together. With the shooter 10 units away at bullet speed 20 the flight takes 0.5
        // s; a view starting 8 units away flies at 16.
        const float flightTime = V::Distance(shooter, dest) / skill.bulletSpeed.ToFloat();
        if (flightTime == 0) {
            t->SetPosition(dest);
            speed = 0;
        } else {
            speed = V::Distance(basePos, dest) / flightTime;
        }
    }

    if (config->bullet == 1) {
        InitComponent();
        if (config->bullet_dip == 1) {
            // With bullet_dip 1 the object points along the full direction, slope included;
            // otherwise it is just turned to the right or left, and a dir.x of zero counts as
            // left.
            t->SetRotation(V::LookRotation(dir));
        } else {
            t->SetLocalRotation(Engine::Quaternion::Euler(0, dir.x > 0 ? 90.0f : -90.0f, 0));
        }
    } else {
        t->SetRotation(V::LookRotation(dir.x > 0 ? V::Right() : V::Right() * -1));
    }

    // Must come last: the new destination lies along dir, while speed and rotation keep the values
    // worked out for the former one.
    if (config->range_type == 7) {
        const float length = skill.aoeRange > 0 ? skill.aoeRange.ToFloat() : 1000.0f;
        dest = t->position() + dir * length;
    }
}

void BulletItem::SetBullet(const std::shared_ptr<Bullet>& value) { bullet = value; }

void BulletItem::SetEntity(Engine::GameObject*, const std::shared_ptr<HeroPlayer>& player) {
    if (player) playerSpeed = player->Quicken().ToFloat();
    InitComponent();
    InitAnim();
}

void BulletItem::Update() {
    const float dt = Engine::Time::deltaTime();
    // This class's own speed hides the entity's, hence the qualifier. At an entity speed of 0.5
    // the one-second limit below takes two seconds.
    addTime += dt * Entity::speed;
    Engine::Transform* t = CacheTransform();
    if (bullet) {
        if (bullet->IsDestroy) {
            // Removal waits until the end of the frame's update, so the view still makes its last
            // step towards the destination it had.
            bulletIsDestroy = true;
        } else {
            dest = V::FromLogic(bullet->Dest);
            // The simulation's height is ignored: the destination is put at the view's current
            // height.
            dest.y = t->position().y;
            dir = V::FromLogic(bullet->Dir);
            if (speed == 0 && Config() && Config()->directivity != 0) speed = bullet->Speed.ToFloat();
        }
    } else if (addTime >= 1 || !Attacker()) {
        Remove(0);
        return;
    }
    // Only towards a destination still ahead: a view never flies past it on its own.
    if (V::Dot(dest - t->position(), dir) > 0) t->SetPosition(t->position() + dir * (dt * speed * Entity::speed));
    if (bulletIsDestroy) Remove(0);
}

// Stops at the first missing link, so the last numbered entry in the log shows how far the record
// could be read.
void BulletItem::LogUnreadable() const {
    Engine::Log::Error("BulletItem.Remove: the hit record cannot be read");
    Engine::Log::Error("0." + gameObject()->name());
    if (!data) return;
    Engine::Log::Error("1.record " + std::to_string(data->id));
    if (!data->skill) return;
    const SkillConfig* config = data->skill->SkillConfig.get();
    if (!config) return;
    Engine::Log::Error("2.skill " + std::to_string(config->id));
    Engine::Log::Error("3.skill config " + std::to_string(config->id));
    Engine::Log::Error("4." + std::to_string(config->bullet));
    Engine::Log::Error("5." + std::to_string(config->bullet_mode));
}

void BulletItem::Remove(float delay) {
    // Several paths lead here, so a call after the destruction must do nothing.
    if (isDestroyed() || gameObject()->isDestroyed()) return;
    const SkillConfig* config = Config();
    if (!config) {
        LogUnreadable();
        // Without a config the bullet kind is unknown, so the object's name decides: an "eff_"
        // object goes as a whole, any other loses only this component.
        if (gameObject()->name().starts_with("eff_")) {
            Entity::Remove(delay);
        } else {
            Engine::Object::Destroy(this);
        }
        return;
    }
    if (config->bullet == 1) {
        Entity::Remove(delay);
    } else {
        Engine::Object::Destroy(this);
    }
}

void BulletItem::OnDestroy() {
    Entity::OnDestroy();
    // Runs after the base class has cleaned up. The receiver gets a null record if SetCtrl was
    // given one.
    if (callback) callback(data);
}

void BulletItem::UseBigskill(const std::any& obj) {
    Entity::UseBigskill(obj);
    // Reads the carrier directly instead of through Attacker(), so a disposed attacker's flag
    // still counts. Shots of the role using the big skill keep their speed and colours; those
    // without an attacker are slowed and darkened.
    const std::shared_ptr<HeroPlayer> attacker = data ? AsRole(data->activeTarget) : nullptr;
    if (attacker && attacker->useBigskill) return;
    SlowDown(std::any(true));
    OnDarken(true);
}

void BulletItem::ClearScene(const std::any& obj) {
    Entity::ClearScene(obj);
    Remove(0);
}

}  // namespace Corvane
