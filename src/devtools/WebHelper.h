#pragma once
// An empty component some test scenes carry.
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class WebHelper : public Engine::MonoBehaviour {};

}  // namespace Corvane
