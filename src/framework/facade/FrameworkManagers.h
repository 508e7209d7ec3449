#pragma once
// The framework managers whose own work is built elsewhere: each is a component here, added by the
// start-up command, and gains its behaviour in its own part of the system.
#include "framework/facade/Base.h"

namespace Corvane {

class NetworkManager : public Manager {};

}  // namespace Corvane
