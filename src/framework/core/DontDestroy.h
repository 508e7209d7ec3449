#pragma once
// Keeps its own object across scene loads from creation on.
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class DontDestroy : public Engine::MonoBehaviour {
public:
    void Awake() override { Engine::Object::DontDestroyOnLoad(gameObject()); }
};

}  // namespace Corvane
