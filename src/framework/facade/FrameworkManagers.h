#pragma once
// The framework managers whose own work is built elsewhere: each is a component here, added by the
// start-up command, and gains its behaviour in its own part of the system.
#include "framework/facade/Base.h"

namespace Corvane {

// Keeps the object "GameManager", and with it every framework manager, across scene loads.
class GameManager : public Manager {
public:
    void Awake() override;
};

}  // namespace Corvane
