#pragma once
// The idle battle on the home map: the current chapter's idle map taken from the object pool, a
// shown battle of type 1000 with the player's first formation team and no defenders, monsters
// picked by weight that respawn in their slot as soon as they die, and the chapter path drawn
// over the map. Owned by SimulateManager. Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/config/DiscreteDataConfigMap.h"
#include "framework/config/GameLevelMap.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace Corvane {

class GameCtrl;
class RoleControl;
class SceneConfig;
class UIChapterFriend;
class UIChapterLine;

class SimulateCore {
public:
    static constexpr int32_t kBattleType = 1000;
    static constexpr int32_t kSeed = 100;
    // The discrete-data row of the monster weights: one [monster config id, weight] pair per entry.
    static constexpr int32_t kWeightRow = 90000002;
    static constexpr int32_t kFirstMonsterId = 100000;
    static constexpr int32_t kSlots = 6;
    // The idle map's position on every axis.
    static constexpr int32_t offset = 10000;

    // View lists; nothing fills them.
    std::vector<Engine::Handle<RoleControl>> heroList;
    std::vector<Engine::Handle<RoleControl>> monsterList;
    Engine::Handle<SceneConfig> sceneConfig;
    std::shared_ptr<const GameLevelConfig> levelConfig;
    Engine::Handle<Engine::GameObject> mapObj;
    // Map and battle are set up.
    bool isStart = false;
    // The battle is shown and fighting.
    bool isActive = true;
    // The chapter and node the chapter labels last showed.
    int32_t currChapterId = 0;
    int32_t currNodeId = 0;
    // Never set.
    int32_t cacheChapterId = 0;
    bool isInit = false;
    std::shared_ptr<const IntArray2> monsterWeight;
    // The next monster role id.
    int64_t startId = kFirstMonsterId;
    // A global-timer call to cancel on hiding; only ever 0.
    int32_t timeId = 0;
    // Heroes placed in the last battle.
    int32_t heroCount = 0;
    std::map<int32_t, Engine::Handle<UIChapterLine>> chapterLines;
    std::vector<Engine::Handle<UIChapterFriend>> chapterLabels;
    // Level ids per node from the current node on.
    std::map<int32_t, std::vector<int32_t>> nodeCount;
    std::shared_ptr<GameCtrl> ctrl;

    // Map and battle, once: nothing while started. A chapter id without a level row is logged
    // and starts nothing.
    void Start();
    // Once: the chapter and node of the level row, and the monster weights.
    void Init();
    // Swaps the idle map when the chapter id now names another chapter; the battle, the scene
    // configuration and the bounds stay.
    void ResetMap();
    // A new battle of the first formation team, hidden and paused.
    void DelayCreateHero();
    void HedeSimulate();
    void ShowSimulate();
    // Fighting and the frame driver follow isActive.
    void ResetState();
    // A monster chosen by weight in slot `index` (0..5).
    void CreateMonster(int32_t index);
    void CreateMonsters();
    // A monster of the idle battle died: its replacement takes the slot at once.
    void MonsterDead(int64_t id, int32_t index);
    // Battle disposed, map pooled, chapter windows destroyed; not started.
    void Clear();

    // The chapter path over the map.
    void UpdateChapter();
    void NextChapter();
    // How many level ids stored for the node are smaller than `chapterId`.
    int32_t GetNodeState(int32_t nodeId, int32_t chapterId) const;

private:
    // The level row of BattleManager.chapterId; null (logged) without one.
    std::shared_ptr<const GameLevelConfig> CurrentLevel(const char* step) const;
    // The row's idle map from the pool at the idle position, active.
    void TakeMap();
    void ReturnMap();
    // The config id the weights pick: one draw per pair; 0 when no score is above 0.
    int32_t ChooseMonster() const;
    UIChapterFriend* NewLabel();
};

}  // namespace Corvane
