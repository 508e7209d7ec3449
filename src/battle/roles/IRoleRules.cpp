#include "battle/roles/IRoleRules.h"

#include <mutex>

#include "battle/combat/CombatTurn.h"
#include "battle/roles/HeroPlayer.h"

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
void IRoleRules::ExcutePassiveTrig(HeroPlayer&, int32_t) const {}
bool IRoleRules::ExcutePassiveCondition(HeroPlayer&, SkillGroupInfo&) const { return true; }
void IRoleRules::Passive(HeroPlayer&, PassiveTrigger, const std::shared_ptr<BattleEffectInfo>&) const {}
void IRoleRules::DestroyBullet(Bullet&) const {}
void IRoleRules::UpdateBullets(HeroPlayer&, LFloat) const {}
void IRoleRules::Shoot(HeroPlayer&, const std::shared_ptr<BattleEffectInfo>&) const {}
std::shared_ptr<SkillEffect> IRoleRules::AddSkillEffect(HeroPlayer&,
                                                        const std::shared_ptr<BattleEffectInfo>&) const {
    return nullptr;
}
void IRoleRules::BuffState(HeroPlayer&, SkillEffectState, const std::shared_ptr<SkillEffect>&) const {}
void IRoleRules::UpdateEffects(HeroPlayer&, LFloat) const {}
void IRoleRules::EffectKind(HeroPlayer&, const std::shared_ptr<SkillEffect>&) const {}
void IRoleRules::TryAddState(HeroPlayer&, const std::shared_ptr<SkillEffect>&) const {}
void IRoleRules::BackOff(HeroPlayer&, LFloat, LFloat) const {}
void IRoleRules::UpdateTween(HeroPlayer&, LFloat) const {}

const IRoleRules& IRoleRules::Get() {
    std::lock_guard guard(Bound().lock);
    return Bound().rules ? *Bound().rules : Defaults();
}

void IRoleRules::Bind(std::shared_ptr<const IRoleRules> rules) {
    std::lock_guard guard(Bound().lock);
    Bound().rules = std::move(rules);
}

}  // namespace Corvane
