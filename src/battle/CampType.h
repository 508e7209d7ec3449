#pragma once
#include <cstdint>

namespace Corvane {

// The side of a role in a battle.
enum class CampType : int32_t { Atk = 0, Def = 1, Neutral = 2 };

// The kind of a role.
enum class RoleType : int32_t { UNKNOWN = 0, HERO = 1, PET = 2, SUMMON = 3, Ghost = 4 };

}  // namespace Corvane
