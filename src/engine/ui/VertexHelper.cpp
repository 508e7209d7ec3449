/*
 * Appends quads to the mesh as vertices plus six indices each, and gives bounds-checked access to
 * vertices.
 */
#include "engine/ui/VertexHelper.h"

namespace Engine {

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Taken before the vertices are added: with 4 present, the triangles are 4, 5, 6 and 6, 7, 4.
    const int first = currentVertCount();
    for (const UIVertex& v : quad) AddVert(v);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

void VertexHelper::AddQuadsScaled(const UIVertex* verts, size_t quads, float unit, Vector2 offset) {
    // `verts` must not point into this mesh, because push_back may reallocate the buffer.
    std::vector<UIVertex>& to = mesh_.vertices;
    std::vector<int>& indices = mesh_.indices;
    for (size_t q = 0; q < quads; ++q) {
        const int first = int(to.size());
        for (const UIVertex* v = verts + 4 * q; v != verts + 4 * q + 4; ++v)
            to.push_back({{v->position.x * unit + offset.x, v->position.y * unit + offset.y, v->position.z * unit},
                          v->color,
                          v->uv0,
                          v->uv1});
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
    }
}

UIVertex* VertexHelper::VertexAt(int index) {
    // Negative indices give null too.
    if (index < 0 || index >= currentVertCount()) return nullptr;
    return &mesh_.vertices[size_t(index)];
}

}  // namespace Engine
