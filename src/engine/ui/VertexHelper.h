#pragma once
// Builds the mesh a graphic shows: vertices and triangles, into reused buffers.
#include <array>
#include <utility>

#include "engine/ui/Mesh.h"

namespace Engine {

class VertexHelper {
public:
    VertexHelper() = default;
    // Fills `buffers` anew: their contents are cleared, their capacity kept.
    explicit VertexHelper(Mesh buffers) : mesh_(std::move(buffers)) { Clear(); }
    // Empties the mesh, keeping its buffers' capacity.
    void Clear() {
        mesh_.vertices.clear();
        mesh_.indices.clear();
    }
    int currentVertCount() const { return int(mesh_.vertices.size()); }
    int currentIndexCount() const { return int(mesh_.indices.size()); }
    void AddVert(const UIVertex& v) { mesh_.vertices.push_back(v); }
    void AddTriangle(int a, int b, int c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }
    // Four vertices in order, as two triangles (0, 1, 2) and (2, 3, 0) of them.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    // The quads of `verts` (four vertices each), added as AddUIVertexQuad adds them, with every
    // position scaled by `unit` and then moved by `offset` in x and y; written in place.
    void AddQuadsScaled(const UIVertex* verts, size_t quads, float unit, Vector2 offset);
    // Null past the end.
    UIVertex* VertexAt(int index);
    const Mesh& mesh() const { return mesh_; }
    Mesh TakeMesh() { return std::move(mesh_); }

private:
    Mesh mesh_;
};

}  // namespace Engine
