#pragma once
// Drags any object with a collider: when mouse button 0 goes down, the object whose collider a
// ray through the mouse meets first (any layer, any distance) becomes the target, and while the
// button is held the target follows the mouse at its depth on screen. The point it follows to is
// a world point but is written as the target's local position, so a target under a moved or
// turned parent jumps by its parent's placement when the drag begins.
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"

namespace Corvane {

class DragAndDrog3D : public Engine::MonoBehaviour {
public:
    Engine::Handle<Engine::GameObject> target;
    bool isMouseDrag = false;
    Engine::Vector3 screenPosition;
    Engine::Vector3 offset;

protected:
    void Update() override;
};

}  // namespace Corvane
