/*
 * Merges several meshes into one, in two independent ways. Start gathers the static meshes below
 * its own object and hides their objects, while CombineToMesh gathers skinned meshes below a given
 * object and destroys theirs. Both collect everything first, build the new mesh, install it on the
 * destination component and only then touch the sources.
 */
#include "battle_view/CombineOpMesh.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace Corvane {

void CombineOpMesh::Start() {
    Engine::GameObject* self = gameObject();
    Engine::MeshFilter* own = GetComponent<Engine::MeshFilter>();
    if (own == nullptr) own = self->AddComponent<Engine::MeshFilter>();
    std::vector<Engine::CombineInstance> entries;
    std::vector<Engine::Handle<Engine::GameObject>> sources;
    for (Engine::MeshFilter* filter : self->GetComponentsInChildren<Engine::MeshFilter>(true)) {
        // The own filter receives the result, so its previous mesh is left out of the combination.
        if (filter == own) continue;
        Engine::CombineInstance entry;
        entry.mesh = filter->sharedMesh;
        entry.transform = Engine::LocalToWorldMatrix(*filter->transform());
        entries.push_back(std::move(entry));
        sources.emplace_back(filter->gameObject());
    }
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = self->name();
    mesh->CombineMeshes(std::move(entries));
    own->sharedMesh = std::move(mesh);
    for (const auto& source : sources) {
        // A filter on this very object must not switch it off, since it carries the combined mesh.
        if (Engine::GameObject* go = source.Get(); go != nullptr && go != self) go->SetActive(false);
    }
    self->SetActive(true);
}

void CombineOpMesh::CombineToMesh(Engine::GameObject* object) {
    if (object == nullptr) {
        Engine::Log::Error("CombineOpMesh.CombineToMesh: no object");
        return;
    }
    auto* target = object->GetComponent<Engine::SkinnedMeshRenderer>();
    if (target == nullptr) target = object->AddComponent<Engine::SkinnedMeshRenderer>();
    if (target == nullptr) return;
    std::vector<Engine::CombineInstance> entries;
    std::vector<Engine::Handle<Engine::Transform>> bones;
    std::shared_ptr<Engine::Material> material;
    std::vector<Engine::Handle<Engine::GameObject>> sources;
    for (Engine::SkinnedMeshRenderer* smr : object->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true)) {
        // The destination is found by the same search when it already existed or was just added,
        // so it is skipped as a source.
        if (smr == target) continue;
        const int subMeshes = smr->sharedMesh ? smr->sharedMesh->subMeshCount : 0;
        // A renderer without a mesh adds no entries, and a mesh with three sub-meshes adds three.
        for (int sub = 0; sub < subMeshes; ++sub) {
            Engine::CombineInstance entry;
            entry.mesh = smr->sharedMesh;
            entry.subMeshIndex = sub;
            entries.push_back(std::move(entry));
        }
        bones.insert(bones.end(), smr->bones.begin(), smr->bones.end());
        if (!material && !smr->sharedMaterials.empty()) material = smr->sharedMaterials.front();
        // A second renderer on `object` itself is merged but not listed, because destroying its
        // object would destroy the result too.
        if (smr->gameObject() != object) sources.emplace_back(smr->gameObject());
    }
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = object->name();
    mesh->CombineMeshes(std::move(entries), true, false);
    target->sharedMesh = std::move(mesh);
    target->bones = std::move(bones);
    target->rootBone = object->transform();
    target->sharedMaterials.clear();
    if (material) target->sharedMaterials.push_back(std::move(material));
    for (const auto& source : sources) {
        // The handle is asked again before each destroy, so a source already gone is passed over.
        if (Engine::GameObject* go = source.Get()) Engine::Object::Destroy(go);
    }
}

}  // namespace Corvane
