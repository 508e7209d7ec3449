#pragma once
// Marks in the log when its object goes: "1111111111111" at error level on destroy.
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class NodeTest : public Engine::MonoBehaviour {
protected:
    void OnDestroy() override;
};

}  // namespace Corvane
