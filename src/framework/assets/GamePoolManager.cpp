#include "framework/assets/GamePoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/core/Util.h"
#include "framework/core/UtilLua.h"

namespace Corvane {

void GamePoolManager::Initialise() {
    Engine::GameObject* root = Engine::GameObject::Create("pool");
    Engine::Object::DontDestroyOnLoad(root);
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
        if (gcCount % 6 == 0) {
            if (services_.clearMemory)
                services_.clearMemory();
            else
                UtilLua::ClearMemory();
        }
        ++gcCount;
    }
}

void GamePoolManager::CheckPrefabItemCount() {
    if (!objPool_) return;
    for (auto& [name, entry] : objPool_->Pool) {
        if (!entry->IsHave()) continue;
        entry->Dispose(entry->StandbyTime(currTime) > maxUnusedTime ? PoolDisposeLevel::Clear
                                                                    : PoolDisposeLevel::Cut);
    }
}

void GamePoolManager::Release() {
    gcCount = 0;
    currTime = Util::GetTime();
    CheckPrefabItemCount();
}

void GamePoolManager::Dispose(bool disposing) {
    Singleton<GamePoolManager>::Dispose(disposing);
    if (objPool_) objPool_->Dispose();
}

}  // namespace Corvane
