/*
 * Tests mode and liveness before the cast, so an absent or dead target gives null while a live
 * target of another type throws.
 */
#include "framework/assets/AssetBundleInfo.h"

#include "engine/assets/Prefab.h"
#include "framework/assets/AssetBundleCore.h"

namespace Asset {

Engine::GameObject* AssetBundleInfo::Instantiate(Engine::Transform* parent) const {
    if (!AssetBundleCore::IsBundleMode() || !Engine::IsAlive(target)) return nullptr;
    auto prefab = std::dynamic_pointer_cast<Engine::Prefab>(target);
    if (!prefab) throw std::bad_cast();
    return prefab->Instantiate(parent);
}

}  // namespace Asset
