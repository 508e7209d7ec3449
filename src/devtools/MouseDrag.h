#pragma once
// Drags its object over the ground while mouse button 0 is held: on its first frame, and each
// time the button goes down over its object's collider, a routine follows the mouse, once per
// physics step, to the point where a ray through it meets a collider of `mask`, keeping the
// object's own height. A cast that meets nothing leaves the point of the last hit (the origin
// before any).
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/Physics.h"

namespace Corvane {

class MouseDrag : public Engine::MonoBehaviour {
public:
    Engine::Ray mouseRay;
    Engine::RaycastHit planePoint;
    int mask = 256;  // layer 8

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Routine FollowMouse();
};

}  // namespace Corvane
