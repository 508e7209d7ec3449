/*
 * Shows one pooled object under a holder on this component's object. Enabling takes the object
 * named by prefabName from the pool and disabling hands it back, each subject to its flag, while
 * LoadPrefab swaps it for another name. The target handle records what is shown, and Init must
 * have supplied the holder before Show attaches anything to it.
 */
#include "framework/assets/PoolGet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/assets/PoolUiServices.h"

namespace Corvane {

void PoolGet::Init() {
    if (isInit) return;
    isInit = true;
    if (!parent.Get()) {
        Engine::GameObject* holder = Engine::GameObject::Create("PoolGet");
        if (PoolUiServices::Current().makeRectHolder) PoolUiServices::Current().makeRectHolder(holder);
        holder->transform()->SetParent(transform(), false);
        holder->transform()->SetAsFirstSibling();
        parent = holder->transform();
    }
    mRect = transform();
}

void PoolGet::OnEnable() {
    if (!dontAutoGet) Load();
}

// With isAutoRecovery off the object stays in target, so the next Load takes nothing new.
void PoolGet::OnDisable() {
    if (isAutoRecovery) RetrunToCache();
}

void PoolGet::Show(Engine::GameObject* go, const std::string& name) {
    if (!go) {
        Engine::Log::Error(name + "   加载失败！");
        return;
    }
    target = go;
    if (PoolUiServices::Current().fitToRect) PoolUiServices::Current().fitToRect(go, gameObject());
    go->transform()->SetParent(parent.Get(), false);
}

void PoolGet::Load() {
    if (target.Get() || prefabName.empty()) return;
    GamePoolManager* pools = GamePoolManager::Instance();
    // A prefabName of "hero" asks for "hero.prefab"; passing false leaves a spare copy idle in the
    // pool.
    Engine::GameObject* go =
        pools && pools->ObjPool() ? pools->ObjPool()->GetToCache(prefabName + ".prefab", false) : nullptr;
    if (go) go->SetActive(true);
    Show(go, prefabName);
}

void PoolGet::RetrunToCache() {
    Engine::GameObject* go = target.Get();
    if (!go) return;
    if (PoolUiServices::Current().clearNodeTables) PoolUiServices::Current().clearNodeTables(go);
    if (GamePoolManager* pools = GamePoolManager::Instance(); pools && pools->ObjPool())
        pools->ObjPool()->RetrunToCache(go, prefabName, false);
    // Cleared so that the next Load no longer returns early.
    target.Reset();
}

void PoolGet::LoadPrefab(const std::string& name) {
    Init();
    // Must precede the change of prefabName: the old object is parked under the name it was shown
    // by, not the new one.
    RetrunToCache();
    prefabName = name;
    if (name.empty()) return;
    const std::string key = name + ".prefab";
    Engine::GameObject* go = nullptr;
    // When set, this service supplies the object instead of the pool, yet RetrunToCache still
    // parks it there.
    if (PoolUiServices::Current().syncLoadUIEffect) {
        go = PoolUiServices::Current().syncLoadUIEffect(key, gameObject(), false);
    } else if (GamePoolManager* pools = GamePoolManager::Instance(); pools && pools->ObjPool()) {
        go = pools->ObjPool()->GetToCache(key, false);
    }
    Show(go, name);
}

std::unique_ptr<Engine::Component> PoolGet::Clone() const {
    // The scene fields travel with a copy; what it shows and its holder are its own.
    auto copy = std::make_unique<PoolGet>();
    copy->prefabName = prefabName;
    copy->isAutoRecovery = isAutoRecovery;
    copy->dontAutoGet = dontAutoGet;
    return copy;
}

}  // namespace Corvane
