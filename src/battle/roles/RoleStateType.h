#pragma once
// The effect kinds, which are also the keys of a role's state marks and immunities.
#include <cstdint>

namespace Corvane {

enum class RoleStateType : int32_t {
    Damage = 1,
    Heal = 2,
    Shift = 3,
    Dispel = 4,
    UpdateAttribute = 5,
    Summon = 6,
    Silence = 7,  // no skill group is chosen; cannot attack
    Stun = 8,     // cannot attack
    Immobilize = 9,
    Confuse = 10,  // attack targets come from the role's own side
    Taunt = 11,
    Exile = 12,           // cannot be selected; cannot attack
    Falldown = 13,        // cannot attack; cooldowns stop
    Flying = 14,          // cannot attack; cooldowns stop
    Transform = 16,       // cannot be selected
    TransformState = 22,  // the second form's big and normal skill groups are used
};

}  // namespace Corvane
