#pragma once
// A prefab: an object tree with its components' fields, copied into the world by Instantiate.
#include "engine/assets/Asset.h"
#include "engine/assets/AssetDecoder.h"

namespace Engine {

class GameObject;
class Transform;

class Prefab : public Asset {
public:
    Prefab(std::string name, PrefabNodeData root)
        : Asset(std::move(name), AssetKind::Prefab), root_(std::move(root)) {}
    const PrefabNodeData& root() const { return root_; }
    // A new object tree in the world, under `parent` (a root when null), its components added
    // through PrefabComponents; null when the prefab was unloaded.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    static bool OfKind(AssetKind k) { return k == AssetKind::Prefab; }

private:
    PrefabNodeData root_;
};

}  // namespace Engine
