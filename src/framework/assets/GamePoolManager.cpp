/*
 * Trims the object pool on a timer that advances only while the Home state is reported. Update
 * refreshes currTime, trims the entries and, after a long enough stay, clears memory; Release does
 * the same trim at once and resets the clean-up count.
 */
#include "framework/assets/GamePoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/core/Util.h"
#include "framework/core/UtilLua.h"

namespace Corvane {

void GamePoolManager::Initialise() {
    Engine::GameObject* root = Engine::GameObject::Create("pool");
    Engine::Object::DontDestroyOnLoad(root);
    // The root must be set before the pool is made, because the pool's constructor parents its own
    // root object to it.
    root_ = root;
    objPool_ = std::make_unique<GameObjectPool>(this);
}

void GamePoolManager::Update() {
    if (!services_.isHome || !services_.isHome()) return;
    timeCount += Engine::Time::deltaTime();
    if (timeCount <= float(maxTimeCount)) return;
    timeCount = 0;
    currTime = Util::GetTime();
    CheckPrefabItemCount();
    const float stateTime = services_.stateTimeCount ? services_.stateTimeCount() : 0.0f;
    if (stateTime > float(maxHomeStandbyTimeCount)) {
        // With the defaults a pass comes about every 10 s and passes 0, 6 and 12 clear memory, so
        // roughly once a minute.
        if (gcCount % 6 == 0) {
            if (services_.clearMemory)
                services_.clearMemory();
            else
                UtilLua::ClearMemory();
        }
        ++gcCount;
    }
}

// Idle times are measured against currTime, so callers refresh it first.
void GamePoolManager::CheckPrefabItemCount() {
    if (!objPool_) return;
    for (auto& [name, entry] : objPool_->Pool) {
        entry->ForgetDestroyed();
        if (!entry->IsHave()) {
            // Nothing idle and nothing out (its objects were destroyed by their users, or its
            // load found no prefab): the references it holds serve nobody.
            if (entry->UsedCount == 0 && entry->bundleReferences > 0) entry->Dispose(PoolDisposeLevel::Clear);
            continue;
        }
        entry->Dispose(entry->StandbyTime(currTime) > maxUnusedTime ? PoolDisposeLevel::Clear
                                                                    : PoolDisposeLevel::Cut);
    }
}

void GamePoolManager::Release() {
    gcCount = 0;
    currTime = Util::GetTime();
    CheckPrefabItemCount();
}

// Keeps the emptied pool object, so ObjPool() stays non-null.
void GamePoolManager::Dispose(bool disposing) {
    Singleton<GamePoolManager>::Dispose(disposing);
    if (objPool_) objPool_->Dispose();
}

}  // namespace Corvane
