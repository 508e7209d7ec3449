#include "framework/startup/StartUpWiring.h"

#include "battle/BattleBinding.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/lua/LuaManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/update/DownloadManager.h"
#include "framework/update/ThreadManager.h"
#include "net/NetworkManager.h"

namespace Corvane {

void StartUpWiring::BindAll() {
    LuaManager::BindStartUp();
    SoundManager::BindStartUp();
    ThreadManager::BindStartUp();
    DownloadManager::BindStartUp();
    NetworkManager::BindStartUp();
    BattleBinding::Bind();
}

void StartUpWiring::BindPool() {
    GamePoolManager* pool = GamePoolManager::Instance();
    if (pool == nullptr) return;
    PoolServices services;
    services.isHome = [] {
        GameSceneManager* scenes = GameSceneManager::Instance();
        return scenes != nullptr && scenes->IsHome;
    };
    services.stateTimeCount = [] {
        GameSceneManager* scenes = GameSceneManager::Instance();
        return scenes != nullptr && scenes->Scene != nullptr ? scenes->Scene->TimeCount : 0.0f;
    };
    pool->SetServices(std::move(services));
}

}  // namespace Corvane
