// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/DragObject.h"

#include "devtools/PointerGrab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace Corvane {

void DragObject::Start() {
    // A mask of 0 selects no layer, so the rays in Update would meet nothing; the message explains
    // that once, at the start.
    canDrag = Engine::Physics::GetMask({"Cube"});
    if (canDrag == 0) Engine::Log::Error("DragObject: no layer named Cube; nothing can be dragged");
}

// Press, follow and release run in this order, so the object is still moved in the frame of the
// release, and a click within one frame moves it once.
void DragObject::Update() {
    if (Engine::Input::GetMouseButtonDown(0)) {
        if (Engine::Camera* camera = PointerGrab::MainCamera("DragObject")) {
            Engine::RaycastHit hit;
            // A press that misses leaves the old target in place, which does no work because
            // isClickCube stays false.
            if (Engine::Physics::Raycast(PointerGrab::MouseRay(*camera), hit, kReach, canDrag)) {
                isClickCube = true;
                Engine::Transform* picked = hit.collider->transform();
                target = picked;
                const PointerGrab::Grab grab = PointerGrab::Take(*camera, picked->position());
                targetScreenPoint = grab.screen;
                offset = grab.offset;
            }
        }
    }
    // Losing either the object or the camera ends the drag, so the loss is not logged again every
    // frame. The camera is looked up only for a live object.
    if (isClickCube) {
        Engine::Transform* dragged = target.Get();
        Engine::Camera* camera = dragged ? PointerGrab::MainCamera("DragObject") : nullptr;
        if (!dragged) Engine::Log::Error("DragObject: the dragged object is gone");
        if (dragged && camera)
            dragged->SetPosition(PointerGrab::Follow(*camera, {targetScreenPoint, offset}));
        else
            isClickCube = false;
    }
    if (Engine::Input::GetMouseButtonUp(0)) isClickCube = false;
}

}  // namespace Corvane
