#include "battle/roles/IRoleRules.h"

#include <mutex>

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

bool IRoleRules::Attack(HeroPlayer&) const { return false; }
void IRoleRules::SubSkillOver(HeroPlayer&) const {}
void IRoleRules::Run(HeroPlayer&, LFloat) const {}
void IRoleRules::Shift(HeroPlayer&, LFloat) const {}
void IRoleRules::ExcutePassiveTrig(HeroPlayer&, int32_t) const {}
bool IRoleRules::ExcutePassiveCondition(HeroPlayer&, SkillGroupInfo&) const { return true; }
void IRoleRules::DestroyBullet(Bullet&) const {}

const IRoleRules& IRoleRules::Get() {
    std::lock_guard guard(Bound().lock);
    return Bound().rules ? *Bound().rules : Defaults();
}

void IRoleRules::Bind(std::shared_ptr<const IRoleRules> rules) {
    std::lock_guard guard(Bound().lock);
    Bound().rules = std::move(rules);
}

}  // namespace Corvane
