/*
 * Turns an action state into text for log lines. The switch has no default, so a compiler that
 * checks enum switches can point out a state added without a name.
 */
#include "battle/roles/ActionType.h"

namespace Corvane {

std::string ActionTypeName(ActionType type) {
    switch (type) {
        case ActionType::None:
            return "None";
        case ActionType::Idle:
            return "Idle";
        case ActionType::Move:
            return "Move";
        case ActionType::Atk:
            return "Atk";
        case ActionType::Fail:
            return "Fail";
        case ActionType::Shift:
            return "Shift";
        case ActionType::Falldown:
            return "Falldown";
        case ActionType::Follow:
            return "Follow";
        case ActionType::Transform:
            return "Transform";
        case ActionType::Buff:
            return "Buff";
    }
    // Reached by values outside the enum: ActionType(12) gives "12".
    return std::to_string(int32_t(type));
}

}  // namespace Corvane
