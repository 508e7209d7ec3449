#pragma once
// The player's team holder kept by the start-up manager: it owns the roster.
#include "battle/roster/UserSystem.h"

namespace Corvane {

class Team {
public:
    UserSystem user;

    void Register() {}
    void Update() {}
};

}  // namespace Corvane
