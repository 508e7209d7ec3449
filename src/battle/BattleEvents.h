#pragma once
// The global events the battle root raises.
#include <any>
#include <cstdint>
#include <functional>
#include <vector>

namespace Corvane::BattleEvents {

inline constexpr int32_t BATTLE_OVER = 55;  // payload: the battle result (list of round outcomes)

// Raises BATTLE_OVER with the result on the global bus.
void BattleOver(const std::vector<bool>& result);

// Where global battle events go; tests and the start-up wiring install one (null: dropped).
using Raiser = std::function<void(int32_t type, const std::any& payload)>;
Raiser SetRaiser(Raiser raiser);

}  // namespace Corvane::BattleEvents
