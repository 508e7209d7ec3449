#pragma once
// Owner of the object pool: the persistent root "pool", the pool of game objects, and the trim
// of idle copies while the Home scene state is current.
#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "framework/assets/PoolBase.h"
#include "framework/assets/PoolServices.h"
#include "framework/core/Singleton.h"

namespace Corvane {

class GamePoolManager : public Singleton<GamePoolManager> {
public:
    GameObjectPool* ObjPool() { return objPool_.get(); }
    // The object pool of the current manager, or null when there is none.
    static GameObjectPool* CurrentObjPool() {
        GamePoolManager* pools = Instance();
        return pools ? pools->ObjPool() : nullptr;
    }
    Engine::GameObject* Root() { return root_.Get(); }

    // Trims every entry once and restarts the memory clean-up cadence (leaving Home).
    void Release();
    // Entries idle for longer than maxUnusedTime are cleared, the others cut to one copy.
    void CheckPrefabItemCount();

    void Initialise() override;
    using Singleton<GamePoolManager>::Dispose;
    void Dispose(bool disposing) override;
    void Update() override;

    // The scene states and the memory clean-up; see PoolServices.
    void SetServices(PoolServices services) { services_ = std::move(services); }

    int64_t maxUnusedTime = 10000;         // ms
    int32_t maxHomeStandbyTimeCount = 10;  // s
    int32_t maxTimeCount = 10;             // s
    float timeCount = 0;
    int64_t currTime = 0;
    int32_t gcCount = 0;

private:
    Engine::Handle<Engine::GameObject> root_;
    std::unique_ptr<GameObjectPool> objPool_;
    PoolServices services_;
};

}  // namespace Corvane
