#pragma once
// Makes a hit role's model jolt back and forth.
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class BattleInjured : public Engine::MonoBehaviour {
public:
    // Starts (true) or stops (false) a jolt.
    void SetShake(bool value);
};

}  // namespace Corvane
