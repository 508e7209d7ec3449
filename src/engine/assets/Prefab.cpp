#include "engine/assets/Prefab.h"

#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

void Build(const PrefabNodeData& node, GameObject& go, const std::string& prefab) {
    go.SetLayer(node.layer);
    for (const PrefabComponentData& c : node.components) {
        const PrefabComponents::Factory* make = PrefabComponents::Find(c.type);
        if (!make) {
            Log::Warning("Prefab: unknown component type " + c.type + " in " + prefab);
            continue;
        }
        (*make)(go, c.fields);
    }
    for (const PrefabNodeData& child : node.children) {
        GameObject* kid = GameObject::Create(child.name, go.transform());
        if (!child.active) kid->SetActive(false);
        Build(child, *kid, prefab);
    }
}

}  // namespace

GameObject* Prefab::Instantiate(Transform* parent) const {
    if (!alive()) return nullptr;
    // Built inactive, so every component has its fields before it wakes.
    GameObject* root = GameObject::Create(root_.name.empty() ? name() : root_.name, parent);
    root->SetActive(false);
    Build(root_, *root, name());
    if (root_.active) root->SetActive(true);
    return root;
}

}  // namespace Engine
