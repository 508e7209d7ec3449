#include "battle/rules/IRoleTurn.h"

#include "battle/BoundRules.h"
#include "battle/combat/CombatTurn.h"
#include "battle/combat/ITurnRole.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/skills/IPassiveRole.h"
#include "battle/skills/PassiveSkills.h"

namespace Corvane {

namespace {

// Constant-initialised, so that the read on every step of every role passes no guard.
constinit BoundRules<IRoleTurn> bound;
constinit const IRoleTurn defaults;

BoundRules<IRoleTurn>& Bound() { return bound; }
const IRoleTurn& Defaults() { return defaults; }

}  // namespace

// Every role takes part in the combat turn (a HeroPlayer is its turn role): typed, no cast.
void IRoleTurn::OneUseBigskill(HeroPlayer& role, int64_t id) const { CombatTurn::OneUseBigskill(role, id); }
void IRoleTurn::OneUsedBigskill(HeroPlayer& role, int64_t id) const { CombatTurn::OneUsedBigskill(role, id); }
bool IRoleTurn::CheckBigSkill(HeroPlayer& role) const {
    SkillGroupPtr group;
    return CombatTurn::CheckBigSkill(role, group);
}
void IRoleTurn::UseBigSkill(HeroPlayer& role, bool manual) const { CombatTurn::UseSkill(role, nullptr, manual); }
bool IRoleTurn::Hears(const HeroPlayer& role, int32_t trig) const {
    return role.passiveMap.ContainsKey(trig);
}
void IRoleTurn::ExcutePassiveTrig(HeroPlayer& role, int32_t trig, const std::any& hit) const {
    // Most roles have no passive on a broadcast trigger: they answer before the payload is read.
    if (!Hears(role, trig)) return;
    static const std::shared_ptr<BattleEffectInfo> kNone;
    const auto* record = std::any_cast<std::shared_ptr<BattleEffectInfo>>(&hit);
    PassiveSkills::ExcutePassiveTrig(role, PassiveTrigType(trig), record ? *record : kNone);
}

const IRoleTurn& IRoleTurn::Get() { return Bound().Get(Defaults()); }

bool IRoleTurn::Defaulted() { return &Get() == &Defaults(); }

void IRoleTurn::Bind(std::shared_ptr<const IRoleTurn> turn) { Bound().Bind(std::move(turn)); }

}  // namespace Corvane
