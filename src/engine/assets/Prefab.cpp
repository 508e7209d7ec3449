/*
 * Builds a live object tree from a prefab's stored nodes. Instantiate creates an inactive root,
 * Build fills it recursively while references are being collected, and Bind then resolves those
 * references against the finished tree. Unknown component types and unresolved references are
 * logged and skipped, so the rest of the tree is still made.
 */
#include "engine/assets/Prefab.h"

#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// Each node gets its layer, then its rect transform, then its components in stored order, and its
// children last.
void Build(const PrefabNodeData& node, GameObject& go, const std::string& prefab) {
    go.SetLayer(node.layer);
    if (node.rect) {
        if (const PrefabComponents::RectBuilder* build = PrefabComponents::FindRectTransform()) {
            (*build)(go, *node.rect);
        } else {
            Log::Warning("Prefab: no rect transform type registered for " + go.name() + " in " + prefab);
        }
    }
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

// Paths are looked up from the prefab's root, not from the object holding the field.
void Bind(const std::vector<PrefabComponents::PendingReference>& references, GameObject& root,
          const std::string& prefab) {
    for (const PrefabComponents::PendingReference& r : references) {
        Transform* target = r.path.empty() ? root.transform() : root.transform()->Find(r.path);
        if (!target) {
            Log::Warning("Prefab: field " + r.field + " names \"" + r.path + "\", which is not in " + prefab);
        } else if (!r.bind(*target->gameObject())) {
            Log::Warning("Prefab: field " + r.field + " names \"" + r.path + "\" in " + prefab +
                         ", which lacks the component it needs");
        }
    }
}

}  // namespace

GameObject* Prefab::Instantiate(Transform* parent) const {
    if (!alive()) return nullptr;
    // Built inactive, so every component has its fields, references included, before it wakes.
    GameObject* root = GameObject::Create(root_.name.empty() ? name() : root_.name, parent);
    root->SetActive(false);
    // Binding must wait for the full tree, since a component may refer to a node built after it.
    const auto references = PrefabComponents::CollectReferences([&] { Build(root_, *root, name()); });
    Bind(references, *root, name());
    // A prefab whose root is stored as inactive is returned inactive, and the caller has to
    // activate it.
    if (root_.active) root->SetActive(true);
    return root;
}

}  // namespace Engine
