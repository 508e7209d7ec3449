#pragma once
// Meshes as records: headless a mesh is its name, vertex count and sub-meshes, and a combined
// mesh keeps the entries it was combined from, so callers can see what was merged and how.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Renderer.h"

namespace Engine {

class Transform;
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
    std::string name;
    int vertexCount = 0;
    int subMeshCount = 1;

    // Replaces this mesh by the combination of `entries` (null meshes skipped): the vertices add
    // up; merged, one sub-mesh, else one per entry. The entries, and whether their matrices
    // were applied, are kept.
    void CombineMeshes(std::vector<CombineInstance> entries, bool mergeSubMeshes = true, bool useMatrices = true);
    const std::vector<CombineInstance>& combinedFrom() const { return combined_; }
    bool matricesApplied() const { return useMatrices_; }

private:
    std::vector<CombineInstance> combined_;
    bool useMatrices_ = false;
};

// The local-to-world matrix of a transform (translation, rotation, scale).
Matrix4x4 LocalToWorldMatrix(const Transform& t);

class MeshFilter : public MonoBehaviour {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshFilter>(*this); }
};

class MeshRenderer : public Renderer {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshRenderer>(*this); }
};

// A mesh bent by bones: its mesh, the bones' transforms, the root bone and its materials.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // Handles, so a destroyed bone reads as gone instead of dangling.
    std::vector<Handle<Transform>> bones;
    Handle<Transform> rootBone;
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SkinnedMeshRenderer>(*this); }
};

}  // namespace Engine
