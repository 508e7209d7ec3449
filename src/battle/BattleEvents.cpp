/*
 * Keeps one process-wide raiser in a function-local static; BattleOver wraps the result in
 * std::any for it, and SetRaiser returns the raiser it replaces.
 */
#include "battle/BattleEvents.h"

namespace Corvane::BattleEvents {

namespace {
Raiser& Current() {
    static Raiser raiser;
    return raiser;
}
}  // namespace

void BattleOver(const std::vector<bool>& result) {
    if (Current()) Current()(BATTLE_OVER, std::any(result));
}

Raiser SetRaiser(Raiser raiser) {
    Raiser previous = std::move(Current());
    Current() = std::move(raiser);
    return previous;
}

}  // namespace Corvane::BattleEvents
