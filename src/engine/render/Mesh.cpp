/*
 * Builds a transform's local-to-world matrix from its rotated, scaled axes and its world position.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Transform.h"

namespace Engine {

Matrix4x4 LocalToWorldMatrix(const Transform& t) {
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const Vector3 x = q * Vector3{s.x, 0, 0};
    const Vector3 y = q * Vector3{0, s.y, 0};
    const Vector3 z = q * Vector3{0, 0, s.z};
    const Vector3 p = t.position();
    // The three axes come first, each closed by 0, then the position closed by 1.
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
}

}  // namespace Engine
