#include "framework/assets/PrefabItem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/Util.h"

namespace Corvane {

PrefabItem::PrefabItem(std::string entryName, Engine::Transform* parentTransform)
    : name(std::move(entryName)), parent(parentTransform), LastUseTime(Util::GetTime()) {}

void PrefabItem::ForgetId(Engine::ObjectId id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
}

Engine::GameObject* PrefabItem::Dequeue(bool reserve) {
    while (!objList.empty()) {
        IsSingle = !reserve;
        LastUseTime = Util::GetTime();
        const Engine::Handle<Engine::GameObject> top = objList.back();
        objList.pop_back();
        ForgetId(top.id());
        Engine::GameObject* go = top.Get();
        if (!go) continue;
        if (objList.empty() && reserve) {
            Engine::GameObject* copy = Engine::Object::Instantiate(go, parent.Get());
            Enqueue(copy, true);
        }
        if (go->name() != name) go->SetName(name);
        Engine::Transform* t = go->transform();
        t->SetLocalPosition(Engine::Vector3::zero());
        t->SetLocalRotation(Engine::Quaternion::identity());
        t->SetLocalScale(Engine::Vector3::one());
        ++UsedCount;
        return go;
    }
    return nullptr;
}

void PrefabItem::Enqueue(Engine::GameObject* go, bool reserve) {
    if (!go) return;
    const Engine::ObjectId id = Engine::IdOf(go);
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
        Engine::Log::Error("--------------------- exist gameobject:" + go->name());
        return;
    }
    if (!reserve) UsedCount = std::max(0, UsedCount - 1);
    // Objects parked while the entry holds no reference and has nothing out come from another
    // loader (the preloader): its bundle reference passes to the pool.
    if (bundleReferences == 0 && UsedCount == 0 && !reserve) bundleReferences = 1;
    // The live idle objects only: a destroyed object's id goes with it.
    ids.erase(
        std::remove_if(ids.begin(), ids.end(), [](Engine::ObjectId i) { return !Engine::ResolveObject(i); }),
        ids.end());
    if (int(objList.size()) >= kMaxIdle) {
        Engine::Object::Destroy(go);
        return;
    }
    ids.push_back(id);
    go->transform()->SetParent(parent.Get(), false);
    objList.push_back(go);
}

int PrefabItem::Dispose(PoolDisposeLevel level) {
    int popped = 0;
    while (int(objList.size()) > int(level)) {
        const Engine::Handle<Engine::GameObject> top = objList.back();
        objList.pop_back();
        ForgetId(top.id());
        if (Engine::GameObject* go = top.Get()) Engine::Object::Destroy(go);
        ++popped;
    }
    if (level == PoolDisposeLevel::Clear && UsedCount == 0) {
        ids.clear();
        Asset::AssetManager* store = Asset::AssetManager::Instance();
        for (; bundleReferences > 0; --bundleReferences)
            if (store) store->UnLoadBundle(name);
    }
    return popped;
}

}  // namespace Corvane
