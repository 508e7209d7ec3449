#pragma once
// Orientation of an effect asset by attack direction, for a role facing right and left.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"

namespace Corvane {

class EffectSettings : public Engine::MonoBehaviour {
public:
    bool turn = false;
    Engine::Vector3 rotation = Engine::Vector3::zero();
    Engine::Vector3 scale = Engine::Vector3::one();
    std::vector<Engine::Vector3> orientations;
    std::vector<Engine::Vector3> orientations1;
};

}  // namespace Corvane
