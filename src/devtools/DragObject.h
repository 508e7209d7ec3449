#pragma once
// Drags objects of the layer "Cube": when mouse button 0 goes down, a ray through the mouse is
// cast up to 100 units against that layer; the object it meets follows the mouse at its depth on
// screen until the button goes up. Objects of other layers and farther ones are not picked.
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"

namespace Engine {
class Transform;
}

namespace Corvane {

class DragObject : public Engine::MonoBehaviour {
public:
    static constexpr float kReach = 100;

    Engine::Handle<Engine::Transform> target;  // the dragged transform
    int canDrag = 0;                           // layer mask, set on the first frame
    Engine::Vector3 offset;
    bool isClickCube = false;
    Engine::Vector3 targetScreenPoint;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Corvane
