#pragma once
// A component with empty start and per-frame hooks.
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class DelegateDefine : public Engine::MonoBehaviour {
public:
    void Start() override {}
    void Update() override {}
};

}  // namespace Corvane
