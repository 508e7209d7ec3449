#pragma once
// A component that can be switched on and off.
#include "engine/core/Component.h"

namespace Engine {

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    // Runs OnEnable or OnDisable of a MonoBehaviour when its effective state changes.
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and woken.
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

private:
    friend class World;
    bool enabled_ = true;
};

}  // namespace Engine
