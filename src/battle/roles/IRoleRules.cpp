/*
 * Holds the default rules, which pass the steps of a role on to the combat, movement, passive,
 * projectile and effect code. Roles reach them through Get, which hands back the bound rules or,
 * when none are bound, the constant defaults; Bind swaps them for all roles at once. Movement
 * steps that go to ForcedMove wrap the role in a RoleMover, since that code works on a mover
 * instead of a HeroPlayer. A few steps return early when the role has nothing to do.
 */
#include "battle/roles/IRoleRules.h"

#include "battle/BoundRules.h"

#include "battle/combat/CombatTurn.h"
#include "battle/moves/Bullet.h"
#include "battle/moves/ForcedMove.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/RoleMover.h"
#include "battle/rules/RoleSteps.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/BuffBook.h"
#include "battle/skills/EffectKinds.h"
#include "battle/skills/PassiveSkills.h"
#include "engine/core/Log.h"

namespace Corvane {

namespace {

// Constant-initialised, so that the read on every step of every role passes no guard.
constinit BoundRules<IRoleRules> bound;
// The class has no data members, so one constant object can serve every role, and it is ready
// before any dynamic initialiser runs.
constinit const IRoleRules defaults;

BoundRules<IRoleRules>& Bound() { return bound; }
const IRoleRules& Defaults() { return defaults; }

}  // namespace

bool IRoleRules::Attack(HeroPlayer& role) const {
    // The turn code sees only ITurnRole; the callback gets an owning pointer back from it. The
    // static_cast is unchecked, so each role the turn passes in must be a HeroPlayer.
    return CombatTurn::Attack(
        role, [](ITurnRole& r) -> TurnRolePtr { return static_cast<HeroPlayer&>(r).shared_from_this(); });
}
void IRoleRules::SubSkillOver(HeroPlayer& role) const { CombatTurn::SubSkillOver(role); }
void IRoleRules::Run(HeroPlayer& role, LFloat frameTime) const {
    // The mover lives on the stack for this call only, so nothing may keep a reference to it
    // afterwards.
    RoleMover mover(role);
    ForcedMove::Run(mover, frameTime);
}
void IRoleRules::Shift(HeroPlayer& role, LFloat frameTime) const {
    RoleMover mover(role);
    ForcedMove::Shift(mover, frameTime);
}
void IRoleRules::ExcutePassiveTrig(HeroPlayer& role, int32_t trig) const {
    // This trigger comes without a hit, so null goes down in place of the record.
    PassiveSkills::ExcutePassiveTrig(role, PassiveTrigType(trig), nullptr);
}
bool IRoleRules::ExcutePassiveCondition(HeroPlayer& role, SkillGroupInfo& group) const {
    return PassiveSkills::ExcutePassiveCondition(role, group, nullptr);
}
void IRoleRules::Passive(HeroPlayer& role, PassiveTrigType trigger,
                         const std::shared_ptr<BattleEffectInfo>& data) const {
    // Every hit asks each side's passives several times over; most roles have none of the kind.
    if (!role.passiveMap.ContainsKey(int32_t(trigger))) return;
    PassiveSkills::ExcutePassiveTrig(role, trigger, data);
}
void IRoleRules::DestroyBullet(Bullet& bullet) const { bullet.Destroy(); }
void IRoleRules::UpdateBullets(HeroPlayer& role, LFloat frameTime) const {
    std::vector<std::shared_ptr<Bullet>>& bullets = role.bullets;
    if (bullets.empty()) return;  // most roles have nothing in flight most frames
    // Walking from the back means an erase shifts only bullets already visited: with three bullets
    // where index 1 is destroyed, index 2 steps, index 1 is erased, then index 0 steps.
    for (std::size_t i = bullets.size(); i-- > 0;) {
        if (i >= bullets.size()) continue;  // a hit may end the shooter, which lets go of its list
        // This is an own copy of the pointer: Update may empty the list, and the bullet must
        // outlive its own call.
        const std::shared_ptr<Bullet> bullet = bullets[i];
        // Destroyed bullets are dropped before stepping, so one that ends during its Update can
        // stay listed until the next call.
        if (!bullet || bullet->IsDestroy) {
            bullets.erase(bullets.begin() + std::ptrdiff_t(i));
            continue;
        }
        bullet->Update(frameTime);
    }
}
void IRoleRules::Shoot(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data) const {
    RoleSteps::Shoot(role, data);
}
std::shared_ptr<Bullet> IRoleRules::GetBullet(HeroPlayer& role) const { return RoleSteps::GetBullet(role); }
std::shared_ptr<SkillEffect> IRoleRules::AddSkillEffect(HeroPlayer& role,
                                                        const std::shared_ptr<BattleEffectInfo>& data) const {
    return BuffBook::AddSkillEffect(role, data);
}
void IRoleRules::BuffState(HeroPlayer& role, SkillEffectState state,
                           const std::shared_ptr<SkillEffect>& effect) const {
    BuffBook::BuffState(role, state, effect);
}
void IRoleRules::UpdateEffects(HeroPlayer& role, LFloat frameTime) const {
    // Most roles carry no running effect most frames: nothing to step, nothing to gather.
    if (role.liveEffects.places.empty()) return;
    BuffBook::UpdateEffects(role, frameTime);
}
void IRoleRules::EffectKind(HeroPlayer& role, const std::shared_ptr<SkillEffect>& effect) const {
    EffectKinds::Run(role, effect);
}
void IRoleRules::TryAddState(HeroPlayer& role, const std::shared_ptr<SkillEffect>& effect) const {
    BuffBook::TryAddState(role, effect);
}
void IRoleRules::BackOff(HeroPlayer& role, LFloat distance, LFloat time) const {
    RoleMover mover(role);
    ForcedMove::BackOff(mover, distance, time);
}
void IRoleRules::UpdateTween(HeroPlayer& role, LFloat frameTime) const { role.tween.Update(frameTime); }
void IRoleRules::DOMove(HeroPlayer& role, TweenType type, const LVector3& end, LFloat duration,
                        LFloat arch) const {
    role.tween.DOMove(type, end, duration, arch);
}
LVector3 IRoleRules::CheckRolePoint(HeroPlayer& role, const LVector3& point) const {
    return RoleSteps::CheckRolePoint(role, point);
}
void IRoleRules::OnRun(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data) const {
    // Either role may be absent from the record or not be an actor; both cases end as null, so the
    // one check below covers them.
    const ActorObject* caster = data && data->activeTarget ? data->activeTarget->AsActor() : nullptr;
    const ActorObject* target = data && data->passiveTarget ? data->passiveTarget->AsActor() : nullptr;
    if (!caster || !target || !data->skillEffect) {
        Engine::Log::Error("OnRun: a record without its roles or effect row");
        return;
    }
    RoleMover mover(role);
    ForcedMove::OnRun(mover, *caster, *target, data->hitPos, *data->skillEffect);
}
void IRoleRules::Summon(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data, const std::vector<int32_t>& p0,
                        const std::vector<int32_t>& attrs, const std::optional<LVector3>& position) const {
    RoleSteps::Summon(role, data, p0, attrs, position);
}
void IRoleRules::Cast(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) const {
    RoleSteps::Cast(role, data, skillId);
}
void IRoleRules::CastSkill(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& record, int32_t skillId) const {
    RoleSteps::CastSkill(role, record, skillId);
}

// The defaults go in on each call as the fallback, so roles have rules to run before any Bind.
const IRoleRules& IRoleRules::Get() { return Bound().Get(Defaults()); }

void IRoleRules::Bind(std::shared_ptr<const IRoleRules> rules) { Bound().Bind(std::move(rules)); }

}  // namespace Corvane
