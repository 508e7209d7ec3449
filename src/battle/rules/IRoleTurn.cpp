#include "battle/rules/IRoleTurn.h"

#include <mutex>

#include "battle/roles/HeroPlayer.h"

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

void IRoleTurn::OneUseBigskill(HeroPlayer&, int64_t) const {}
void IRoleTurn::OneUsedBigskill(HeroPlayer&, int64_t) const {}
bool IRoleTurn::CheckBigSkill(HeroPlayer&) const { return false; }
void IRoleTurn::UseBigSkill(HeroPlayer&, bool) const {}
void IRoleTurn::ExcutePassiveTrig(HeroPlayer& role, int32_t trig, const std::any&) const {
    role.ExcutePassiveTrig(trig);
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
