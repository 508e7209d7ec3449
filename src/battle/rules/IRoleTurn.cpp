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

// Every role takes part in the combat turn (a HeroPlayer is its turn role): typed, no cast.
void IRoleTurn::OneUseBigskill(HeroPlayer& role, int64_t id) const { CombatTurn::OneUseBigskill(role, id); }
void IRoleTurn::OneUsedBigskill(HeroPlayer& role, int64_t id) const { CombatTurn::OneUsedBigskill(role, id); }
bool IRoleTurn::CheckBigSkill(HeroPlayer& role) const {
    SkillGroupPtr group;
    return CombatTurn::CheckBigSkill(role, group);
}
void IRoleTurn::UseBigSkill(HeroPlayer& role, bool manual) const { CombatTurn::UseSkill(role, nullptr, manual); }
void IRoleTurn::ExcutePassiveTrig(HeroPlayer& role, int32_t trig, const std::any& hit) const {
    const auto* record = std::any_cast<std::shared_ptr<BattleEffectInfo>>(&hit);
    PassiveSkills::ExcutePassiveTrig(role, PassiveTrigType(trig), record ? *record : nullptr);
}

const IRoleTurn& IRoleTurn::Get() { return Bound().Get(Defaults()); }

void IRoleTurn::Bind(std::shared_ptr<const IRoleTurn> turn) { Bound().Bind(std::move(turn)); }

}  // namespace Corvane
