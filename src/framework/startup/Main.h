#pragma once
// The two launch components that the start-up chain does not use: each sends "StartUp" itself.
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class Main : public Engine::MonoBehaviour {
public:
    void Start() override;
};

// Creates the UI manager and the scene-state manager, sends "StartUp", creates the object pool's
// manager and keeps its own object across scene loads.
class _lunch : public Engine::MonoBehaviour {
public:
    void Start() override;
    void Update() override {}
};

}  // namespace Corvane
