#include "battle/rules/IRoleTurn.h"

#include "battle/BoundRules.h"
#include "battle/combat/CombatTurn.h"
#include "battle/combat/ITurnRole.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/skills/IPassiveRole.h"
#include "battle/skills/PassiveSkills.h"

namespace Corvane {

namespace {

BoundRules<IRoleTurn>& Bound() {
    static BoundRules<IRoleTurn> binding;
    return binding;
}

const IRoleTurn& Defaults() {
    static const IRoleTurn turn;
    return turn;
}

}  // namespace

// A role that takes part in the combat turn goes through it; any other role does nothing.
void IRoleTurn::OneUseBigskill(HeroPlayer& role, int64_t id) const {
    if (auto* turn = dynamic_cast<ITurnRole*>(&role)) CombatTurn::OneUseBigskill(*turn, id);
}
void IRoleTurn::OneUsedBigskill(HeroPlayer& role, int64_t id) const {
    if (auto* turn = dynamic_cast<ITurnRole*>(&role)) CombatTurn::OneUsedBigskill(*turn, id);
}
bool IRoleTurn::CheckBigSkill(HeroPlayer& role) const {
    auto* turn = dynamic_cast<ITurnRole*>(&role);
    SkillGroupPtr group;
    return turn && CombatTurn::CheckBigSkill(*turn, group);
}
void IRoleTurn::UseBigSkill(HeroPlayer& role, bool manual) const {
    if (auto* turn = dynamic_cast<ITurnRole*>(&role)) CombatTurn::UseSkill(*turn, nullptr, manual);
}
void IRoleTurn::ExcutePassiveTrig(HeroPlayer& role, int32_t trig, const std::any& hit) const {
    auto* passive = dynamic_cast<IPassiveRole*>(&role);
    if (!passive) {
        role.ExcutePassiveTrig(trig);
        return;
    }
    const auto* record = std::any_cast<std::shared_ptr<BattleEffectInfo>>(&hit);
    PassiveSkills::ExcutePassiveTrig(*passive, PassiveTrigType(trig), record ? *record : nullptr);
}

const IRoleTurn& IRoleTurn::Get() { return Bound().Get(Defaults()); }

void IRoleTurn::Bind(std::shared_ptr<const IRoleTurn> turn) { Bound().Bind(std::move(turn)); }

}  // namespace Corvane
