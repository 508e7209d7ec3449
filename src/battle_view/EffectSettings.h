#pragma once
// Orientation of an effect asset by attack direction, for a role facing right and left.
#include <cstdint>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"

namespace Engine {
class Transform;
}

namespace Corvane {

class EffectSettings : public Engine::MonoBehaviour {
public:
    bool turn = false;
    // Euler angles and scale of a turned effect of a role facing left.
    Engine::Vector3 rotation = Engine::Vector3::zero();
    Engine::Vector3 scale = Engine::Vector3::one();
    // Euler angles by attack direction, facing right and facing left.
    std::vector<Engine::Vector3> orientations;
    std::vector<Engine::Vector3> orientations1;

    // Turns the effect as its creator shows it: the angles of `attackDir` when there are some
    // for the role's facing, else (only when `turn` is set) zero facing right or `rotation`
    // facing left; with `turn` the scale then becomes one facing right or `scale` facing left.
    void Apply(Engine::Transform& effect, bool facingRight, int32_t attackDir) const;
};

}  // namespace Corvane
