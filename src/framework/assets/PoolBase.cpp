/*
 * Hands out copies of loaded prefabs and takes them back, keeping idle ones in named entries under
 * an inactive root. A take first tries the entry's idle objects; on a miss it loads the asset,
 * records the bundle reference that load counted, parks a copy and dequeues it. Returned objects
 * go through Park, which decides whether a bundle reference comes with them.
 */
#include "framework/assets/PoolBase.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/GamePoolManager.h"

namespace Corvane {

// For example "hero.prefab" gives "hero", while ".hero" stays whole.
std::string PoolBase::EntryName(const std::string& name) {
    const size_t dot = name.find('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void PoolBase::Init(const std::string& rootName) {
    Engine::GameObject* root = Engine::GameObject::Create(rootName);
    root->SetActive(false);
    if (poolManager && poolManager->Root())
        root->transform()->SetParent(poolManager->Root()->transform(), false);
    tfRoot = root->transform();
}

PrefabItem* PoolBase::Find(const std::string& entryName) {
    auto it = Pool.find(entryName);
    return it == Pool.end() ? nullptr : it->second.get();
}

// Creates the entry on first use. The map holds items by pointer, so the returned reference
// survives later insertions, but not Dispose, which empties the map.
PrefabItem& PoolBase::Entry(const std::string& entryName) {
    auto it = Pool.find(entryName);
    if (it != Pool.end()) return *it->second;
    auto& slot = Pool.emplace(entryName, nullptr).first->second;
    slot = std::make_unique<PrefabItem>(entryName, tfRoot.Get());
    return *slot;
}

bool PoolBase::HeldByMiss(const std::string& name) {
    if (!Asset::AssetBundleCore::IsBundleMode()) return false;
    Asset::AssetManager* store = Asset::AssetManager::Instance();
    // GetBunldName rewrites its argument, so it works on a copy.
    std::string bundle = name;
    Asset::AssetManager::GetBunldName(bundle);
    return store && store->_GetBundle(bundle);
}

void PoolBase::GiveBackLoad(const std::string& name) {
    std::string bundle = name;
    Asset::AssetManager::GetBunldName(bundle);
    if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->UnLoadBundle(bundle);
}

bool PoolBase::ParkCopy(PrefabItem& entry, const std::string& name, const Asset::AssetBundleInfo& info) {
    Engine::GameObject* copy = nullptr;
    try {
        copy = info.Instantiate(tfRoot.Get());
    } catch (const std::bad_cast&) {
        copy = nullptr;  // the asset is not a prefab
    }
    if (!copy) {
        Engine::Log::Error("Load Asset Error:" + name);
        return false;
    }
    Park(copy, entry.name, true, false);  // the miss's load holds the reference already
    return true;
}

Engine::GameObject* PoolBase::GetToCache(const std::string& name, bool isSelf) {
    const std::string entryName = EntryName(name);
    // A second round only when every idle object found was destroyed.
    for (int round = 0; round < 2; ++round) {
        PrefabItem& entry = Entry(entryName);
        if (!entry.IsHave()) {
            bool loaded = false;
            Asset::AssetBundleCore::LoadAssetSync(name, [&](Asset::AssetBundleInfo info) {
                loaded = true;
                // Recorded before the copy is attempted: the load counted its reference even if no
                // copy can be made, and the manager's trim later clears an entry left with
                // references but no objects.
                entry.HoldBundleReference();
                ParkCopy(entry, name, info);
            });
            // A bundle that opened without the asset still counted the load's reference.
            if (!loaded && HeldByMiss(name)) entry.HoldBundleReference();
        }
        if (!entry.IsHave()) return nullptr;
        // Null means the idle objects were destroyed; the next round then finds the entry empty
        // and loads.
        if (Engine::GameObject* go = entry.Dequeue(!isSelf)) return go;
    }
    return nullptr;
}

void PoolBase::GetToCacheAsync(const std::string& name, std::function<void(Engine::GameObject*)> action,
                               bool isSelf) {
    const std::string entryName = EntryName(name);
    PrefabItem& entry = Entry(entryName);
    // Destroyed idle objects are passed over until a live one turns up or the entry runs empty,
    // which leads to the load.
    while (entry.IsHave())
        if (Engine::GameObject* go = entry.Dequeue(!isSelf)) {
            if (action) action(go);
            return;
        }
    // The weak pointer lets a late callback notice that the pool was destroyed before it touches a
    // member.
    std::weak_ptr<int> life = life_;
    Asset::AssetBundleCore::LoadAssetAsync(
        name,
        [this, life, name, entryName, action = std::move(action), isSelf](Asset::AssetBundleInfo info) {
            if (life.expired()) return;
            // Looked up again by name, since Dispose may have removed the entry while the load was
            // pending.
            PrefabItem& e = Entry(entryName);
            e.HoldBundleReference();
            if (!ParkCopy(e, name, info)) return;
            Engine::GameObject* go = e.Dequeue(!isSelf);
            if (go && action) action(go);
        },
        [this, life, entryName] {
            // The bundle opened without the asset: the request still counted its reference.
            if (!life.expired()) Entry(entryName).HoldBundleReference();
        });
}

void PoolBase::RetrunToCache(Engine::GameObject* obj, const std::string& key, bool reserve) {
    Park(obj, key, reserve, true);
}

void PoolBase::Park(Engine::GameObject* obj, const std::string& key, bool reserve, bool handsOver) {
    if (!obj || obj->isDestroyed()) return;
    std::string entryName = obj->name();
    if (!key.empty()) {
        entryName = key;
        Asset::AssetManager::GetBunldName(entryName);
    }
    PrefabItem& entry = Entry(entryName);
    // A refused object brings no reference. A handed-over reserve adds one each time; an ordinary
    // return adds one only when the entry holds none and has nothing out, so returning a copy
    // whose entry already holds its load's reference adds nothing.
    if (!entry.Enqueue(obj, reserve) || !handsOver) return;
    if (reserve || (entry.bundleReferences == 0 && entry.UsedCount == 0)) entry.HoldBundleReference();
}

bool PoolBase::IsExist(const std::string& name) const {
    auto it = Pool.find(name);
    return it != Pool.end() && it->second->IsHave();
}

void PoolBase::Dispose() {
    for (auto& [name, entry] : Pool) entry->Dispose(PoolDisposeLevel::Clear);
    Pool.clear();
}

}  // namespace Corvane
