#include "battle/rules/IRoleTurn.h"

#include <mutex>

#include "battle/combat/CombatTurn.h"
#include "battle/combat/ITurnRole.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/skills/IPassiveRole.h"
#include "battle/skills/PassiveSkills.h"

namespace Corvane {

namespace {

struct Binding {
    std::mutex lock;
    std::shared_ptr<const IRoleTurn> turn;
};

Binding& Bound() {
    static Binding binding;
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

const IRoleTurn& IRoleTurn::Get() {
    std::lock_guard guard(Bound().lock);
    return Bound().turn ? *Bound().turn : Defaults();
}

void IRoleTurn::Bind(std::shared_ptr<const IRoleTurn> turn) {
    std::lock_guard guard(Bound().lock);
    Bound().turn = std::move(turn);
}

}  // namespace Corvane
