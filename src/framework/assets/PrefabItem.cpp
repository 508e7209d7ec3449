/*
 * Moves the copies of one name between two lists: objList for the idle ones, out for those handed
 * out. Dequeue pops from the back of objList and raises UsedCount; Enqueue drops the object from
 * out, lowers UsedCount and parks it under parent. ids mirrors the idle objects so that a second
 * return is caught. Because users may destroy what they took, Dequeue and Dispose first settle
 * UsedCount through ForgetDestroyed.
 */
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

void PrefabItem::ForgetDestroyed() {
    const auto gone = std::remove_if(out.begin(), out.end(), [](const auto& h) { return !h.Get(); });
    // Dead handles are counted before they are erased: with UsedCount 3 and two of them dead, 1
    // remains.
    UsedCount = std::max(0, UsedCount - int32_t(out.end() - gone));
    out.erase(gone, out.end());
}

Engine::GameObject* PrefabItem::Dequeue(bool reserve) {
    ForgetDestroyed();  // keeps the list to the live objects
    while (!objList.empty()) {
        IsSingle = !reserve;
        LastUseTime = Util::GetTime();
        const Engine::Handle<Engine::GameObject> top = objList.back();
        objList.pop_back();
        // Runs before the handle is resolved, because an id left behind would make the object's
        // later return look like a double one.
        ForgetId(top.id());
        Engine::GameObject* go = top.Get();
        if (!go) continue;
        if (objList.empty() && reserve) {
            // The copy was never handed out, so it is parked with reserve set, which leaves
            // UsedCount alone.
            Engine::GameObject* copy = Engine::Object::Instantiate(go, parent.Get());
            Enqueue(copy, true);
        }
        if (go->name() != name) go->SetName(name);
        Engine::Transform* t = go->transform();
        t->SetLocalPosition(Engine::Vector3::zero());
        t->SetLocalRotation(Engine::Quaternion::identity());
        t->SetLocalScale(Engine::Vector3::one());
        ++UsedCount;
        out.push_back(go);
        return go;
    }
    return nullptr;
}

bool PrefabItem::Enqueue(Engine::GameObject* go, bool reserve) {
    if (!go) return false;
    const Engine::ObjectId id = Engine::IdOf(go);
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
        Engine::Log::Error("--------------------- exist gameobject:" + go->name());
        return false;
    }
    if (!reserve) UsedCount = std::max(0, UsedCount - 1);
    // If it stayed in out, destroying the object later would lower UsedCount a second time.
    out.erase(std::remove_if(out.begin(), out.end(), [&](const auto& h) { return h.id() == id; }), out.end());
    // The live idle objects only: a destroyed object's id goes with it.
    ids.erase(
        std::remove_if(ids.begin(), ids.end(), [](Engine::ObjectId i) { return !Engine::ResolveObject(i); }),
        ids.end());
    if (int(objList.size()) >= kMaxIdle) {
        Engine::Object::Destroy(go);
        return true;
    }
    ids.push_back(id);
    go->transform()->SetParent(parent.Get(), false);
    objList.push_back(go);
    return true;
}

int PrefabItem::Dispose(PoolDisposeLevel level) {
    ForgetDestroyed();
    int popped = 0;
    // With four idle, Cut pops three and Clear all four; dead handles count as popped too.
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
