#pragma once
// One click effect at a UI point: a pooled object placed under a root at a local position, drawn
// above every page (base order 5000) and given back to the pool after its life. It keeps nothing:
// the object and the wait carry its state.
#include <string>

#include "engine/core/Vector3.h"

namespace Engine {
class Transform;
}

namespace Corvane {

class ScreenClickEffect {
public:
    static constexpr int kBaseOrder = 5000;

    // Takes `name` from the pool (a spare copy stays idle), shows it under `root` at `position`
    // and returns it after `life` seconds of unscaled time. Nothing happens when the pool has no
    // such object; an object destroyed before its life ends is not returned.
    ScreenClickEffect(const std::string& name, float life, Engine::Transform* root, Engine::Vector3 position);
};

}  // namespace Corvane
