#pragma once
// Merges meshes of a model: the static meshes of its children into one mesh on its own object
// (on its first frame), and on request the skinned meshes under an object into one.
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class CombineOpMesh : public Engine::MonoBehaviour {
public:
    // The children's mesh filters combined, each with its local-to-world matrix, into a new mesh
    // on this object's mesh filter; the children's objects deactivated, its own activated.
    void Start() override;
    // The skinned mesh renderers under `object` merged into one on it (added when missing): one
    // entry per sub-mesh, the bones concatenated, the first material only, the root bone the
    // object's transform, matrices not applied; the source objects are destroyed.
    void CombineToMesh(Engine::GameObject* object);
};

}  // namespace Corvane
