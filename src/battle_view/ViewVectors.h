#pragma once
// Vector helpers of the battle views: the simulation's fixed-point vectors as view vectors, and
// the few vector operations the views move and turn their objects with.
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "math/LVector3.h"

namespace Corvane::ViewVectors {

inline Engine::Vector3 FromLogic(const LVector3& v) {
    const FloatVector3 f = v.ToEditor();
    return {f.x, f.y, f.z};
}
inline float Dot(Engine::Vector3 a, Engine::Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Magnitude(Engine::Vector3 v) { return std::sqrt(Dot(v, v)); }
inline float Distance(Engine::Vector3 a, Engine::Vector3 b) { return Magnitude(a - b); }
// The unit vector along v; zero for a vector too short to have a direction.
inline Engine::Vector3 Normalized(Engine::Vector3 v) {
    const float m = Magnitude(v);
    return m > 1e-5f ? v * (1.0f / m) : Engine::Vector3::zero();
}
// From a to b by t, t clamped to [0, 1].
inline Engine::Vector3 Lerp(Engine::Vector3 a, Engine::Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}
inline Engine::Vector3 Forward(const Engine::Transform& t) { return t.rotation() * Engine::Vector3{0, 0, 1}; }
inline Engine::Vector3 Right() { return {1, 0, 0}; }
// The rotation whose forward is `forward`, upright (no roll); identity for a zero vector.
inline Engine::Quaternion LookRotation(Engine::Vector3 forward) {
    const Engine::Vector3 f = Normalized(forward);
    if (f == Engine::Vector3::zero()) return Engine::Quaternion::identity();
    constexpr float kDegrees = 180.0f / 3.14159265358979f;
    const float yaw = std::atan2(f.x, f.z) * kDegrees;
    const float pitch = -std::asin(f.y < -1 ? -1 : (f.y > 1 ? 1 : f.y)) * kDegrees;
    return Engine::Quaternion::Euler(pitch, yaw, 0);
}

}  // namespace Corvane::ViewVectors
