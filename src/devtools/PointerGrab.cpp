/*
 * Turns the mouse's screen position into world-space rays and points for dragging. Take fixes a
 * grab once, at the press, and Follow then uses that same grab for the rest of the drag. Both
 * measure at the grab's depth, so the object does not jump to the pointer.
 */
#include "devtools/PointerGrab.h"

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace Corvane::PointerGrab {

Engine::Camera* MainCamera(std::string_view who) {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) Engine::Log::Error(std::string(who) + ": no main camera");
    return camera;
}

Engine::Ray MouseRay(const Engine::Camera& camera) {
    return camera.ScreenPointToRay(Engine::Input::mousePosition());
}

Engine::Vector3 WorldUnderMouse(const Engine::Camera& camera, float depth) {
    const Engine::Vector2 mouse = Engine::Input::mousePosition();
    return camera.ScreenToWorldPoint({mouse.x, mouse.y, depth});
}

Grab Take(const Engine::Camera& camera, Engine::Vector3 world) {
    Grab grab;
    grab.screen = camera.WorldToScreenPoint(world);
    // With the object at x 5 and the point under the mouse at x 4 the offset is 1; once that point
    // has moved to 7, Follow answers 8.
    grab.offset = world - WorldUnderMouse(camera, grab.screen.z);
    return grab;
}

Engine::Vector3 Follow(const Engine::Camera& camera, const Grab& grab) {
    return WorldUnderMouse(camera, grab.screen.z) + grab.offset;
}

}  // namespace Corvane::PointerGrab
