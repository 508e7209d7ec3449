#pragma once
// The one mesh of the engine: the vertices (position, colour, two uv sets) and triangles a
// graphic builds, and the name, sub-meshes and combine record of a model's mesh. A combined mesh
// keeps the entries it was combined from, so callers can see what was merged and how.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ui/Color.h"
#include "engine/ui/Vector2.h"

namespace Engine {

struct UIVertex {
    Vector3 position;
    Color color;
    Vector2 uv0;
    Vector2 uv1;
    friend bool operator==(const UIVertex&, const UIVertex&) = default;
};

class Mesh;

// A column-major 4x4 matrix (a transform's local-to-world).
using Matrix4x4 = std::array<float, 16>;

struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class Mesh {
public:
    std::vector<UIVertex> vertices;
    std::vector<int> indices;  // three per triangle
    std::string name;
    int subMeshCount = 1;

    int vertexCount() const { return int(vertices.size()); }

    // Replaces this mesh by the combination of `entries` (null meshes skipped): each entry's
    // vertices are appended (moved by its matrix when `useMatrices`) and its triangles with
    // them; merged, one sub-mesh, else one per entry. The entries, and whether their matrices
    // were applied, are kept. An entry may be this mesh itself: it is read before the mesh is
    // replaced and kept in the record without its mesh.
    void CombineMeshes(std::vector<CombineInstance> entries, bool mergeSubMeshes = true, bool useMatrices = true);
    const std::vector<CombineInstance>& combinedFrom() const { return combined_; }
    bool matricesApplied() const { return useMatrices_; }

private:
    std::vector<CombineInstance> combined_;
    bool useMatrices_ = false;
};

// `p` moved by the column-major matrix `m`.
Vector3 MultiplyPoint(const Matrix4x4& m, Vector3 p);

}  // namespace Engine
