/*
 * Carries a role's actions into its battle: projectiles are built and fired, summons and copies
 * are handed to the role registry, and sub-skills are cast by filling a hit record and passing it
 * to the role's HitTargets. Steps that need the battle look it up through the role's Ctrl on each
 * call, so no state is kept here. The projectile and timer callbacks run after the call that made
 * them, so they hold weak references and do nothing once the role is gone.
 */
#include "battle/rules/RoleSteps.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/BattlePool.h"
#include "battle/GameCtrl.h"
#include "battle/combat/CombatTurn.h"
#include "battle/combat/HitResolution.h"
#include "battle/combat/TargetPools.h"
#include "battle/moves/Bullet.h"
#include "battle/roles/HeroRole.h"
#include "battle/roles/SummonRole.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/ConfigTables.h"
#include "battle/skills/SkillInfo.h"

namespace Corvane {

namespace {

// Throws on an unknown id instead of returning null, which is why the callers read SkillConfig
// without a check.
std::shared_ptr<SkillInfo> NewSkill(int32_t skillId) {
    auto row = ConfigTables().skillConfigMap.GetConfig(skillId);
    if (!row) throw BattleError("cast: sub-skill " + std::to_string(skillId) + " is not in the sub-skill table");
    return std::make_shared<SkillInfo>(std::move(row), 1);
}

// The projectile-end step of a sub-skill that ends with its projectile: the shot is announced
// over, and the skill ends after the row's second delay entry.
Bullet::Callback EndsTheSkill(HeroPlayer& role, const std::shared_ptr<Bullet>& bullet, const IntArray& delay) {
    std::weak_ptr<HeroPlayer> weak = role.weak_from_this();
    std::weak_ptr<Bullet> shot = bullet;  // the projectile holds this callback: no strong cycle
    // The delay array is captured by value, since the callback runs long after Shoot has returned.
    return [weak, shot, delay](const std::shared_ptr<BattleEffectInfo>&) {
        const std::shared_ptr<HeroPlayer> self = weak.lock();
        if (!self) return;
        self->DispatchEvent(B_EventType::BATTLE_SHOOT_OVER, std::any(shot.lock()));
        LFloat wait;
        // Any other length logs an error and keeps the default wait, but the timer below is still
        // started, so the skill ends either way.
        if (delay.size() == 2)
            wait = LFloat(true, delay[1]);
        else
            BattleLog::Error("子弹的结束延迟时间呢？？");
        self->skillTimer2 = self->timer.DelayCall(wait, [weak] {
            const std::shared_ptr<HeroPlayer> role2 = weak.lock();
            if (!role2) return;
            // The handle is cleared before SubSkillOver, so code run from there finds no pending
            // timer.
            role2->skillTimer2 = 0;
            role2->isShift = false;
            role2->SubSkillOver();
        });
    };
}

}  // namespace

std::shared_ptr<Bullet> RoleSteps::GetBullet(HeroPlayer& role) {
    BattleCtrl* battle = BattleCtrl::Of(role.Ctrl);
    if (!battle) {
        BattleLog::Error("GetBullet: role " + std::to_string(role.Id) + " is in no battle");
        return nullptr;
    }
    auto bullet = std::make_shared<Bullet>(&battle->Bullets());
    bullet->Ctrl = role.Ctrl;
    bullet->set_position(role.get_position());
    return bullet;
}

void RoleSteps::Shoot(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data) {
    if (!data || !data->skill || !data->skill->SkillConfig) {
        BattleLog::Error("Shoot: a record without its sub-skill row");
        return;
    }
    const SkillConfig& row = *data->skill->SkillConfig;
    // Every bullet value but 3 takes this branch, and only end_efforact 2 ties the end of the
    // skill to the projectile; other rows pass an empty callback.
    if (row.bullet != 3) {
        const std::shared_ptr<Bullet> bullet = role.GetBullet();
        if (!bullet) return;
        bullet->SetCtrl(data, row.end_efforact == 2 ? EndsTheSkill(role, bullet, row.delay) : Bullet::Callback());
        // Stored before the event goes out, so listeners already find the shot among the role's
        // bullets.
        role.bullets.push_back(bullet);
        role.DispatchEvent(B_EventType::BATTLE_SHOOT, std::any(bullet));
        return;
    }
    // Fired through the pet: the pet acts, the shot is the owner's and does not end the skill.
    if (role.pets.empty() || !role.pets.front()) return;
    HeroPlayer& pet = *role.pets.front();
    pet.SetPlayerState(ActionType::Atk);
    // Made through the pet so that the shot belongs to the pet's position, while the list that
    // keeps it and the closing event are the owner's.
    const std::shared_ptr<Bullet> bullet = pet.GetBullet();
    if (!bullet) return;
    std::weak_ptr<HeroPlayer> weak = role.weak_from_this();
    bullet->SetCtrl(data, [weak](const std::shared_ptr<BattleEffectInfo>& record) {
        if (const std::shared_ptr<HeroPlayer> self = weak.lock())
            self->DispatchEvent(B_EventType::BATTLE_SHOOT_OVER, std::any(record));
    });
    role.bullets.push_back(bullet);
}

LVector3 RoleSteps::CheckRolePoint(HeroPlayer& role, const LVector3& point) {
    const BattleCtrl* battle = BattleCtrl::Of(role.Ctrl);
    // Without a scene config there is no field to clamp to, so the point comes back unchanged.
    return battle && battle->sceneConfig ? battle->CheckRolePoint(point) : point;
}

void RoleSteps::Summon(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data, const std::vector<int32_t>& p0,
                       const std::vector<int32_t>& attrs, const std::optional<LVector3>& position) {
    BattleCtrl* battle = BattleCtrl::Of(role.Ctrl);
    RoleCtrl* registry = battle ? battle->Roles() : nullptr;
    if (!registry || p0.size() < 2) {
        BattleLog::Error("Summon: role " + std::to_string(role.Id) + " is in no battle, or the row is short");
        return;
    }
    const bool copy = p0[0] == 2;
    // Kinds other than 1 and 2 end here silently, before a temporary id is drawn.
    if (!copy && p0[0] != 1) return;
    RoleBaseData record;
    record.heroUnid = p0[1];
    record.HGradeClass = role.Quality;
    record.RoleAttrType = attrs;
    // A copy reuses the caster's id, so registering it replaces the caster. For example, p0 {2,
    // 501} cast by role 7 in slot 3 builds config 501 under id 7 and puts it in slot 3.
    record.heroId = copy ? role.Id : battle->GetTempHeroId();
    std::shared_ptr<HeroPlayer> made;
    if (copy)
        made = HeroRole::Create(role.camp, record);
    else
        made = SummonRole::Create(role.shared_from_this(), record);
    made->Ctrl = role.Ctrl;
    made->set_forward(role.get_forward());
    if (copy) {
        made->Index = role.Index;
        made->set_position(role.get_position());
    } else if (position) {
        made->set_position(*position);
    }
    // Must follow the placement above, because the destination is read from the position just set.
    made->SetDest(made->get_position());
    made->SetTemp(nullptr, nullptr);
    if (!copy) {
        // Registered without a slot, so a summon appears in its side's id map but takes no
        // formation place.
        registry->AddBattleRole(made);
        return;
    }
    // The record is pointed at the copy before the registry swaps the roles, so later steps using
    // the record act on the new role.
    if (data) data->passiveTarget = made;
    registry->AddBattleRole(made, role.Index);
}

void RoleSteps::Cast(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) {
    const std::shared_ptr<SkillInfo> skill = NewSkill(skillId);
    const SkillConfig& row = *skill->SkillConfig;
    const CombatRoleList targets = TargetPools::FilterTarget(role.shared_from_this(), row.tar_type, row.tar_subtype,
                                                             row.tar_param, true, data.get(), true);
    // Leaving here means a cast without a target grants no rage and strikes nobody.
    if (targets.empty() || !targets.front()) return;
    auto record = MakePooled<BattleEffectInfo>();
    record->activeTarget = role.shared_from_this();
    record->skill = skill;
    record->passiveTarget = std::dynamic_pointer_cast<IEffectCarrier>(targets.front());
    // Without a source record the factor is 10000 per 10000, that is, times one.
    record->skillFactor = data ? data->skillFactor : 10000;
    record->hitPos = targets.front()->Position();
    CombatTurn::GainRage(role, row.add_power);
    role.HitTargets(record);
}

void RoleSteps::CastSkill(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& record, int32_t skillId) {
    if (!record) return;
    // The caller's record is rewritten in place and keeps its targets and modifiers; no pool is
    // filtered, unlike Cast.
    record->skill = NewSkill(skillId);
    CombatTurn::GainRage(role, record->skill->SkillConfig->add_power);
    role.HitTargets(record);
}

}  // namespace Corvane
