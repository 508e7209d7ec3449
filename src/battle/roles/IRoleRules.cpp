#include "battle/roles/IRoleRules.h"

#include <mutex>

#include "battle/combat/CombatTurn.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/skills/BuffBook.h"
#include "battle/skills/EffectKinds.h"
#include "battle/skills/PassiveSkills.h"

namespace Corvane {

namespace {

struct Binding {
    std::mutex lock;
    std::shared_ptr<const IRoleRules> rules;
};

Binding& Bound() {
    static Binding binding;
    return binding;
}

const IRoleRules& Defaults() {
    static const IRoleRules rules;
    return rules;
}

}  // namespace

bool IRoleRules::Attack(HeroPlayer& role) const { return CombatTurn::Attack(role.shared_from_this()); }
void IRoleRules::SubSkillOver(HeroPlayer& role) const { CombatTurn::SubSkillOver(role); }
void IRoleRules::Run(HeroPlayer&, LFloat) const {}
void IRoleRules::Shift(HeroPlayer&, LFloat) const {}
void IRoleRules::ExcutePassiveTrig(HeroPlayer& role, int32_t trig) const {
    PassiveSkills::ExcutePassiveTrig(role, PassiveTrigType(trig), nullptr);
}
bool IRoleRules::ExcutePassiveCondition(HeroPlayer& role, SkillGroupInfo& group) const {
    return PassiveSkills::ExcutePassiveCondition(role, group, nullptr);
}
void IRoleRules::Passive(HeroPlayer& role, PassiveTrigType trigger,
                         const std::shared_ptr<BattleEffectInfo>& data) const {
    PassiveSkills::ExcutePassiveTrig(role, trigger, data);
}
void IRoleRules::DestroyBullet(Bullet&) const {}
void IRoleRules::UpdateBullets(HeroPlayer&, LFloat) const {}
void IRoleRules::Shoot(HeroPlayer&, const std::shared_ptr<BattleEffectInfo>&) const {}
std::shared_ptr<SkillEffect> IRoleRules::AddSkillEffect(HeroPlayer& role,
                                                        const std::shared_ptr<BattleEffectInfo>& data) const {
    return BuffBook::AddSkillEffect(role, data);
}
void IRoleRules::BuffState(HeroPlayer& role, SkillEffectState state,
                           const std::shared_ptr<SkillEffect>& effect) const {
    BuffBook::BuffState(role, state, effect);
}
void IRoleRules::UpdateEffects(HeroPlayer& role, LFloat frameTime) const {
    BuffBook::UpdateEffects(role, frameTime);
}
void IRoleRules::EffectKind(HeroPlayer& role, const std::shared_ptr<SkillEffect>& effect) const {
    EffectKinds::Run(role, effect);
}
void IRoleRules::TryAddState(HeroPlayer& role, const std::shared_ptr<SkillEffect>& effect) const {
    BuffBook::TryAddState(role, effect);
}
void IRoleRules::BackOff(HeroPlayer&, LFloat, LFloat) const {}
void IRoleRules::UpdateTween(HeroPlayer&, LFloat) const {}
void IRoleRules::DOMove(HeroPlayer&, TweenType, const LVector3&, LFloat, LFloat) const {}
LVector3 IRoleRules::CheckRolePoint(HeroPlayer&, const LVector3& point) const { return point; }
void IRoleRules::OnRun(HeroPlayer&, const std::shared_ptr<BattleEffectInfo>&) const {}
void IRoleRules::Summon(HeroPlayer&, const std::shared_ptr<BattleEffectInfo>&, const std::vector<int32_t>&,
                        const std::vector<int32_t>&, const std::optional<LVector3>&) const {}
void IRoleRules::Cast(HeroPlayer&, const std::shared_ptr<BattleEffectInfo>&, int32_t) const {}

const IRoleRules& IRoleRules::Get() {
    std::lock_guard guard(Bound().lock);
    return Bound().rules ? *Bound().rules : Defaults();
}

void IRoleRules::Bind(std::shared_ptr<const IRoleRules> rules) {
    std::lock_guard guard(Bound().lock);
    Bound().rules = std::move(rules);
}

}  // namespace Corvane
