#pragma once
// The settings a role model asset carries: a head point per skin, which the role view uses for
// its head marker.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"

namespace Corvane {

struct RoleHeadPoint {
    std::string skinName;
    Engine::Vector3 point;
};

class RoleSettings : public Engine::MonoBehaviour {
public:
    std::vector<RoleHeadPoint> roleHeadPoint;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<RoleSettings>(*this); }
};

}  // namespace Corvane
