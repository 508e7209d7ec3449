// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/MouseDrag.h"

#include <limits>

#include "devtools/PointerGrab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace Corvane {

// If button 0 is not held at that moment, the loop condition fails at once and the routine ends
// without moving the object. If it is held, the drag begins wherever the mouse is, with no test
// that it is over this object.
void MouseDrag::Start() { StartCoroutine(FollowMouse()); }

void MouseDrag::Update() {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    Engine::Camera* camera = PointerGrab::MainCamera("MouseDrag");
    if (!camera) return;
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(PointerGrab::MouseRay(*camera), hit) && hit.collider->gameObject() == gameObject())
        StartCoroutine(FollowMouse());
}

Engine::Routine MouseDrag::FollowMouse() {
    while (Engine::Input::GetMouseButton(0)) {
        Engine::Camera* camera = PointerGrab::MainCamera("MouseDrag");
        if (!camera) co_return;
        mouseRay = PointerGrab::MouseRay(*camera);
        Engine::RaycastHit hit;
        // The cast fills a local hit and copies it only on success, so a miss cannot overwrite the
        // point the object is kept at.
        if (Engine::Physics::Raycast(mouseRay, hit, std::numeric_limits<float>::infinity(), mask)) planePoint = hit;
        // The position is read afresh on each step, so a height changed by other code during the
        // drag is kept.
        const Engine::Vector3 at = transform()->position();
        transform()->SetPosition({planePoint.point.x, at.y, planePoint.point.z});
        co_await Engine::WaitForFixedUpdate{};
    }
}

}  // namespace Corvane
