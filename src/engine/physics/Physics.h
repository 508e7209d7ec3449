#pragma once
// Queries over the current world's box colliders, and the trigger step. The step runs in the
// world's fixed-step hook phase (after FixedUpdate) once any collider has woken in that world:
// pairs of live colliders on different objects, at least one a trigger, that begin to overlap
// get OnTriggerEnter and pairs that stop (moved apart, disabled, deactivated, destroyed) get
// OnTriggerExit, on the enabled ITriggerHandler behaviours of both objects (exits first, then enters in tree
// order). A pair is judged at each step, so a collider disabled between steps leaves at the next.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/ui/Camera.h"

namespace Engine {

class BoxCollider;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point = Vector3::zero();
    float distance = 0;
};

class Physics {
public:
    static constexpr int kAllLayers = -1;

    // The nearest live collider the ray meets within `maxDistance` whose object's layer is in
    // `layerMask` (a bit per layer); triggers count. A box the ray starts inside is not met. A
    // ray of zero direction, or a NaN or negative length, meets nothing.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f, int layerMask = kAllLayers);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);

    // Makes sure the current world runs the trigger step (colliders do it when they wake).
    static void EnsureStep();
    // The trigger step itself (the hook calls it; tests need not).
    static void StepTriggers();
};

}  // namespace Engine
