#pragma once
// The steps of a role that belong to other parts of the battle: the combat turn, marching,
// passives, projectiles and the carrier's side of effects. A role calls them through the rules
// bound here. The defaults are those parts' own steps; the ones that reach into the role's battle
// (projectiles, the field clamp, summons, casts) are the battle rules' steps. Tests bind their
// own; bound before any battle runs, read by every role.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "battle/combat/ICombatRole.h"
#include "battle/moves/TweenType.h"
#include "battle/skills/PassiveTrigType.h"
#include "math/LFloat.h"

namespace Corvane {

class Bullet;
class HeroPlayer;
class SkillGroupInfo;

class IRoleRules {
public:
    virtual ~IRoleRules() = default;

    // The combat turn: one attack step (true: the role has started acting), end of a sub-skill.
    virtual bool Attack(HeroPlayer& role) const;
    virtual void SubSkillOver(HeroPlayer& role) const;
    // Walking toward the locked target, and the march to the battle position.
    virtual void Run(HeroPlayer& role, LFloat frameTime) const;
    virtual void Shift(HeroPlayer& role, LFloat frameTime) const;
    // Passives: runs a trigger without hit record; tests a group's passive conditions.
    virtual void ExcutePassiveTrig(HeroPlayer& role, int32_t trig) const;
    virtual bool ExcutePassiveCondition(HeroPlayer& role, SkillGroupInfo& group) const;
    // Passives fired with a hit record (null: none).
    virtual void Passive(HeroPlayer& role, PassiveTrigType trigger,
                         const std::shared_ptr<BattleEffectInfo>& data) const;
    // Projectiles: one's end, the step of the role's flying ones, and a new one for the record.
    virtual void DestroyBullet(Bullet& bullet) const;
    virtual void UpdateBullets(HeroPlayer& role, LFloat frameTime) const;
    virtual void Shoot(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data) const;
    // A new projectile of the role's battle at the role's position; null outside a battle.
    virtual std::shared_ptr<Bullet> GetBullet(HeroPlayer& role) const;
    // The carrier's side of effects: add, reports, the step of carried effects, the kinds other
    // than damage, the control states an effect brings. Add, reports, kinds and states default
    // to the effects code on the role.
    virtual std::shared_ptr<SkillEffect> AddSkillEffect(HeroPlayer& role,
                                                        const std::shared_ptr<BattleEffectInfo>& data) const;
    virtual void BuffState(HeroPlayer& role, SkillEffectState state,
                           const std::shared_ptr<SkillEffect>& effect) const;
    virtual void UpdateEffects(HeroPlayer& role, LFloat frameTime) const;
    virtual void EffectKind(HeroPlayer& role, const std::shared_ptr<SkillEffect>& effect) const;
    virtual void TryAddState(HeroPlayer& role, const std::shared_ptr<SkillEffect>& effect) const;
    // Moves: the knock-back of a hit and the step of the role's move driver.
    virtual void BackOff(HeroPlayer& role, LFloat distance, LFloat time) const;
    virtual void UpdateTween(HeroPlayer& role, LFloat frameTime) const;
    // Steps an effect kind hands over: a timed move of the role, the battle's field clamp, a
    // forced displacement, a summon and a cast.
    virtual void DOMove(HeroPlayer& role, TweenType type, const LVector3& end, LFloat duration,
                        LFloat arch) const;
    virtual LVector3 CheckRolePoint(HeroPlayer& role, const LVector3& point) const;
    virtual void OnRun(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data) const;
    virtual void Summon(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data,
                        const std::vector<int32_t>& p0, const std::vector<int32_t>& attrs,
                        const std::optional<LVector3>& position) const;
    virtual void Cast(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) const;
    // A passive's cast with its prepared record (caster, target, factor, hit point).
    virtual void CastSkill(HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& record, int32_t skillId) const;

    // The rules roles use now, and their replacement (null restores the defaults).
    static const IRoleRules& Get();
    static void Bind(std::shared_ptr<const IRoleRules> rules);
};

}  // namespace Corvane
