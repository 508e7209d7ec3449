#pragma once
// The components that hold and draw a model's mesh (the mesh itself is engine/ui/Mesh.h).
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Mesh.h"
#include "engine/ui/Renderer.h"

namespace Engine {

class Transform;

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
