/*
 * Passes calls on to Core and runs one timer, which advances only while isPlay is true, so hiding
 * the battle holds back a pending spawn until Show.
 */
#include "battle_view/SimulateManager.h"

#include "engine/core/Time.h"

namespace Corvane {

void SimulateManager::StartOpen() {
    isPlay = true;
    Core->Start();
    timer.DelayCall(kSpawnDelay, [] {
        if (SimulateManager* manager = SimulateManager::Instance()) manager->Core->CreateMonsters();
    });
}

void SimulateManager::Show() {
    isPlay = true;
    Core->ShowSimulate();
}

void SimulateManager::Hide() {
    isPlay = false;
    Core->HedeSimulate();
}

void SimulateManager::Clear() {
    // Pending delayed calls go first, so a spawn queued by StartOpen cannot reach the cleared
    // Core.
    timer.RemoveAll();
    Core->Clear();
}

void SimulateManager::ResetMap() { Core->ResetMap(); }

void SimulateManager::Killed(int64_t id, int32_t index) { Core->MonsterDead(id, index); }

void SimulateManager::ChapterChange() {
    if (!chapterChange.Empty()) chapterChange.Call();
}

void SimulateManager::Update() {
    if (isPlay) timer.Update(Engine::Time::deltaTime());
}

void SimulateManager::LateUpdate() {
    if (isPlay) timer.LateUpdate();
}

}  // namespace Corvane
