/*
 * Joins the vertices and triangles of several meshes into one mesh and keeps the entries as a
 * record.
 */
#include "engine/ui/Mesh.h"

#include <utility>

namespace Engine {

Vector3 MultiplyPoint(const Matrix4x4& m, Vector3 p) {
    // The translation sits in elements 12 to 14; the bottom row is not read, so there is no
    // perspective divide.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void Mesh::CombineMeshes(std::vector<CombineInstance> entries, bool mergeSubMeshes, bool useMatrices) {
    std::erase_if(entries, [](const CombineInstance& e) { return !e.mesh; });
    // Built aside first: an entry may be this mesh.
    std::vector<UIVertex> verts;
    std::vector<int> tris;
    for (const CombineInstance& e : entries) {
        // An entry's indices count from its own first vertex: with 4 vertices already in the list,
        // its index 2 becomes 6.
        const int base = int(verts.size());
        for (UIVertex v : e.mesh->vertices) {
            if (useMatrices) v.position = MultiplyPoint(e.transform, v.position);
            verts.push_back(v);
        }
        for (int i : e.mesh->indices) tris.push_back(base + i);
    }
    vertices = std::move(verts);
    indices = std::move(tris);
    // With no entry left, this gives 1 when merged and 0 otherwise.
    subMeshCount = mergeSubMeshes ? 1 : int(entries.size());
    for (CombineInstance& e : entries) {
        if (e.mesh.get() == this) e.mesh.reset();  // held, it would keep itself alive
    }
    combined_ = std::move(entries);
    useMatrices_ = useMatrices;
}

}  // namespace Engine
