/*
 * Works through a preload list in slices: Start copies the list and resets the counters,
 * RunLoadHandle takes entries from the end, and OnLoadOneResFinished counts each one and closes
 * the run. An entry that cannot be loaded is counted all the same, so one bad key does not keep
 * the completion from being called. The steps share currIndex as their cursor; a value below zero
 * means that no entry is left.
 */
#include "framework/loading/LoadCore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/sound/SoundManager.h"

namespace Corvane {

void LoadCore::Start(const std::vector<PreLoadRes>& list, bool compact) {
    FillAmount = 0;
    loadRate = compact ? kCompactRate : kNormalRate;
    preList = list;
    current = 0;
    max = float(preList.size());
    if (preList.empty()) {
        IsStart = false;
        currIndex = -1;
        return;
    }
    currIndex = int32_t(preList.size()) - 1;
    IsStart = true;
}

void LoadCore::RunLoadHandle() {
    for (int32_t i = 0; i < loadRate && IsStart && currIndex >= 0; ++i) {
        if (size_t(currIndex) >= preList.size()) {  // the list changed under the slice
            currIndex = int32_t(preList.size()) - 1;
            continue;
        }
        // A copy, so the entry stays valid if preList changes while it loads.
        tempResDef = preList[size_t(currIndex)];
        // Lowered before the load, so that OnLoadOneResFinished sees -1 at the last entry: with 3
        // entries currIndex becomes 1, 0, -1 while FillAmount becomes 1/3, 2/3, 1.
        --currIndex;
        LoadOneRes(tempResDef);
        OnLoadOneResFinished(tempResDef.name);
    }
}

void LoadCore::LoadOneRes(const PreLoadRes& entry) {
    if (entry.Suffix == "audio") {
        auto* sound = AppFacade::Instance().GetManager<SoundManager>(ManagerName::Sound);
        if (sound == nullptr) {
            Engine::Log::Error("LoadCore: no sound manager for " + entry.fullName);
            return;
        }
        sound->PreloadAudioClip(entry.fullName);
        return;
    }
    GamePoolManager* pools = GamePoolManager::Instance();
    GameObjectPool* pool = pools != nullptr ? pools->ObjPool() : nullptr;
    if (pool == nullptr) {
        Engine::Log::Error("LoadCore: no object pool for " + entry.fullName);
        return;
    }
    if (pool->IsExist(entry.name)) return;
    bool loaded = false;
    Asset::AssetBundleCore::LoadAssetSync(entry.fullName, [&](Asset::AssetBundleInfo info) {
        loaded = true;
        Engine::GameObject* copy = info.Instantiate();
        if (copy == nullptr) {
            Engine::Log::Error("Load Asset Error:" + entry.fullName);
            PoolBase::GiveBackLoad(entry.fullName);
            return;
        }
        copy->SetName(entry.name);
        pool->RetrunToCache(copy, entry.name, true);  // hands the load's reference to the pool
    });
    // When the callback ran, it has already given the load back or passed it to the pool, so this
    // covers only the case where it did not run.
    if (!loaded && PoolBase::HeldByMiss(entry.fullName)) PoolBase::GiveBackLoad(entry.fullName);
}

void LoadCore::OnLoadOneResFinished(const std::string& /*name*/) {
    current += 1;
    FillAmount = max > 0 ? current / max : 1.0f;
    if (currIndex >= 0) return;
    // The run is closed before the completion is called, so a completion that calls Start does not
    // have its new list wiped.
    preList.clear();
    IsStart = false;
    if (_finishedCall) _finishedCall();
}

void LoadCore::UpdateFill() { FillAmount = max > 0 ? current / max : 0.0f; }

void LoadCore::Update() {
    if (IsStart) RunLoadHandle();
}

}  // namespace Corvane
