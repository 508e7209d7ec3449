/*
 * Works out a collider's world box afresh on each call and starts the trigger step when a collider
 * wakes.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace Engine {

Bounds BoxCollider::bounds() const {
    const Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    const Vector3 c = t->position() + Vector3::Scale(center_, scale);
    const Vector3 s = Vector3::Scale(size_, scale);
    // Absolute values keep min below max when a scale is negative.
    const Vector3 half{std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2};
    return {c - half, c + half};
}

void BoxCollider::Awake() { Physics::EnsureStep(); }

}  // namespace Engine
