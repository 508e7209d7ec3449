#pragma once
// What the test-scene drag components share: the main camera, a ray through the mouse, and the
// grab that keeps a dragged object at its depth on screen and at its offset from the pointer.
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/ui/Camera.h"

namespace Corvane::PointerGrab {

// The main camera; null with one error line "<who>: no main camera" when the scene has none.
Engine::Camera* MainCamera(std::string_view who);
// The ray from the camera through the mouse position.
Engine::Ray MouseRay(const Engine::Camera& camera);
// The world point under the mouse at `depth` in front of the camera.
Engine::Vector3 WorldUnderMouse(const Engine::Camera& camera, float depth);

// Taken when the button goes down on an object at `world`: its screen point (z its depth) and its
// offset from the world point under the mouse at that depth.
struct Grab {
    Engine::Vector3 screen;
    Engine::Vector3 offset;
};
Grab Take(const Engine::Camera& camera, Engine::Vector3 world);
// Where the grabbed point follows the mouse to: the world point under it plus the offset.
Engine::Vector3 Follow(const Engine::Camera& camera, const Grab& grab);

}  // namespace Corvane::PointerGrab
