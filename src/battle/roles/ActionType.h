#pragma once
// The action states of a role: the key of its state map and the Name of each state class.
#include <cstdint>
#include <string>

namespace Corvane {

enum class ActionType : int32_t {
    None = 0,
    Idle = 1,
    Move = 2,
    Atk = 3,
    Fail = 4,   // the role is dead
    Shift = 5,  // marching in to the battle place
    Falldown = 6,
    Follow = 7,  // a pet following its owner
    Transform = 8,
    Buff = 9,  // held by a buff effect
};

// The member's name, or its number when the value has no name (log lines use this).
std::string ActionTypeName(ActionType type);

}  // namespace Corvane
