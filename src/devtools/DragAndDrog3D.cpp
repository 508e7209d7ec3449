// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/DragAndDrog3D.h"

#include <limits>

#include "devtools/PointerGrab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace Corvane {

// Handles press, release and drag in that order. The release returns before the move, so a button
// pressed and released within one frame leaves the object where it was.
void DragAndDrog3D::Update() {
    if (Engine::Input::GetMouseButtonDown(0)) {
        if (Engine::Camera* camera = PointerGrab::MainCamera("DragAndDrog3D")) {
            Engine::RaycastHit hit;
            const bool met = Engine::Physics::Raycast(PointerGrab::MouseRay(*camera), hit,
                                                      std::numeric_limits<float>::infinity());
            // A press that meets no collider clears the target and starts no drag.
            target = met ? hit.collider->gameObject() : nullptr;
            if (Engine::GameObject* picked = target.Get()) {
                isMouseDrag = true;
                // Taken once at the press and handed unchanged to Follow on each later frame of
                // the drag.
                const PointerGrab::Grab grab = PointerGrab::Take(*camera, picked->transform()->position());
                screenPosition = grab.screen;
                offset = grab.offset;
            }
        }
    }
    if (Engine::Input::GetMouseButtonUp(0)) {
        isMouseDrag = false;
        return;
    }
    if (!isMouseDrag) return;
    // The handle is resolved again each frame because the object can be destroyed while held.
    // Ending the drag here keeps the error to one per drag.
    Engine::GameObject* dragged = target.Get();
    if (!dragged) {
        Engine::Log::Error("DragAndDrog3D: the dragged target is gone");
        isMouseDrag = false;
        return;
    }
    Engine::Camera* camera = PointerGrab::MainCamera("DragAndDrog3D");
    if (!camera) {
        isMouseDrag = false;
        return;
    }
    dragged->transform()->SetLocalPosition(PointerGrab::Follow(*camera, {screenPosition, offset}));
}

}  // namespace Corvane
