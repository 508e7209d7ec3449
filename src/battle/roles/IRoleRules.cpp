#include "battle/roles/IRoleRules.h"

#include <mutex>

namespace Corvane {

namespace {

// Gear that holds nothing: a zero row and no skills.
class NoGear : public IRoleGear {
public:
    const AttrRow& Attrs() const override { return row_; }
    std::vector<int32_t> Skills() const override { return {}; }

private:
    AttrRow row_{};
};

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

std::shared_ptr<ISkillGroup> IRoleRules::CreateSkillGroup(int32_t, int32_t) const { return nullptr; }
std::shared_ptr<IRoleGear> IRoleRules::CreateEquipments(const std::vector<WearInfo>&, HeroPlayer&) const {
    return std::make_shared<NoGear>();
}
std::shared_ptr<IRoleGear> IRoleRules::CreateEquipRunes(const std::vector<WearInfo>&, HeroPlayer&) const {
    return std::make_shared<NoGear>();
}
std::shared_ptr<IRoleGear> IRoleRules::CreateExclusiveEquip(HeroPlayer&) const {
    return std::make_shared<NoGear>();
}
int32_t IRoleRules::FormatAttrCombat(const AttrRow&) const { return 0; }
int32_t IRoleRules::FormatSkillCombat(HeroPlayer&, const std::vector<std::shared_ptr<ISkillGroup>>&) const {
    return 0;
}
bool IRoleRules::Attack(HeroPlayer&) const { return false; }
void IRoleRules::SubSkillOver(HeroPlayer&) const {}
void IRoleRules::Run(HeroPlayer&, LFloat) const {}
void IRoleRules::Shift(HeroPlayer&, LFloat) const {}
void IRoleRules::ExcutePassiveTrig(HeroPlayer&, int32_t) const {}
bool IRoleRules::ExcutePassiveCondition(HeroPlayer&, ISkillGroup&) const { return true; }
void IRoleRules::MarkDelayDestroy(SkillEffect&) const {}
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
