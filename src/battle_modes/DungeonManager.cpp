/*
 * Keeps one mode object per type number and routes calls to it. Initialise has to run before the
 * other calls can find a mode; Enter then picks CurrDungeon, Update steps it and Eixt drops it,
 * while the registered object stays in the map for the next entry.
 */
#include "battle_modes/DungeonManager.h"

#include "battle/BattleLog.h"
#include "battle_modes/DeadRising.h"
#include "battle_modes/Escape.h"
#include "engine/core/Time.h"

namespace Corvane {

void DungeonManager::Initialise() {
    dungeons.Add(1, std::make_shared<Escape>());
    dungeons.Add(2, std::make_shared<DeadRising>());
}

bool DungeonManager::IsOpen(int32_t type) {
    const std::shared_ptr<BaseDungeon>* mode = dungeons.Find(type);
    return mode != nullptr && (*mode)->IsOpen();
}

void DungeonManager::Init(const std::vector<DungeonState>& states) {
    for (const DungeonState& state : states)
        if (std::shared_ptr<BaseDungeon>* mode = dungeons.Find(state.type)) (*mode)->SetState(state);
}

void DungeonManager::Enter(const std::shared_ptr<BaseDungeonData>& data) {
    if (!data) {
        BattleLog::Error("DungeonManager.Enter: no dungeon record");
        return;
    }
    // Entering the current type again ends here, so the running mode is not handed the new record.
    if (CurrDungeon && CurrDungeon->type == data->type) return;
    if (CurrDungeon) CurrDungeon->Eixt();
    if (std::shared_ptr<BaseDungeon>* mode = dungeons.Find(data->type)) {
        CurrDungeon = *mode;
        CurrDungeon->Enter(data);
    }
}

void DungeonManager::Eixt() {
    if (CurrDungeon) CurrDungeon->Eixt();
    CurrDungeon = nullptr;
}

void DungeonManager::Update() {
    if (CurrDungeon) CurrDungeon->Update(Engine::Time::deltaTime());
}

}  // namespace Corvane
