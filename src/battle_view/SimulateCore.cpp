/*
 * Runs the idle battle behind the home screen and draws the chapter path over its map. Start loads
 * the level row, takes the map, hands its bounds on and builds a battle that begins hidden;
 * ShowSimulate then sets it going. One flag, isActive, drives fighting, pause, speed and map
 * visibility through ResetState. The path needs UpdateChapter before NextChapter, because the
 * first creates the lines and level counts that the second reads. Clear undoes the set-up so that
 * Start can run again.
 */
#include "battle_view/SimulateCore.h"

#include <exception>
#include <string>

#include "battle/BattleDataInfo.h"
#include "battle/GameCtrl.h"
#include "battle/RoleBaseData.h"
#include "battle/TeamData.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle/rules/BattleCtrl.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/RoleControl.h"
#include "battle_view/RoleManager.h"
#include "battle_view/SceneConfig.h"
#include "battle_view/SimulateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/EventManager.h"
#include "framework/core/TimerManager.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/ChapterWidgets.h"

namespace Corvane {

namespace {

constexpr const char* kLinePage = "ui_chapter_line";
constexpr const char* kLabelPage = "ui_chapter_friend";

PoolBase* Pool() { return GamePoolManager::CurrentObjPool(); }

// A battle-UI window of that page as its widget type; null (logged, the window given back)
// when the page carries another window.
template <class Widget>
Widget* BattleWindow(const char* page) {
    XUIManager* ui = XUIManager::Instance();
    XUIBaseWindow* window = ui ? ui->GetBattleUI(page, true) : nullptr;
    if (!window) return nullptr;
    if (auto* widget = dynamic_cast<Widget*>(window)) return widget;
    Engine::Log::Error(std::string("SimulateCore: the page ") + page + " is not a chapter window");
    ui->ReturnUI(window->gameObject());
    return nullptr;
}

// Null both without a configuration and for a node that has no point in the scene.
Engine::Transform* NodePoint(const SceneConfig* config, int32_t node) {
    if (!config) return nullptr;
    auto it = config->nodePoint.find(node);
    return it == config->nodePoint.end() ? nullptr : it->second;
}

}  // namespace

// ---- set-up ----

std::shared_ptr<const GameLevelConfig> SimulateCore::CurrentLevel(const char* step) const {
    BattleManager* battles = BattleManager::Instance();
    // Despite its name this id selects a level row; the chapter itself is that row's chapter
    // field, which ResetMap compares.
    const int32_t chapterId = battles ? battles->chapterId() : 0;
    std::shared_ptr<const GameLevelConfig> row =
        ConfigMap::Instance()->levelConfigMap.GetLevelConfig(chapterId);
    if (!row)
        Engine::Log::Error(std::string("SimulateCore.") + step + ": no level row " +
                           std::to_string(chapterId));
    return row;
}

void SimulateCore::Start() {
    if (isStart) return;
    std::shared_ptr<const GameLevelConfig> row = CurrentLevel("Start");
    if (!row) return;
    // Stored before Init and TakeMap, which both read it without a check.
    levelConfig = std::move(row);
    Init();
    if (!mapObj.Get()) TakeMap();
    if (Engine::GameObject* map = mapObj.Get()) {
        map->SetActive(true);
        // Read once the map is active, so that its configuration has woken and read its points.
        sceneConfig = map->GetComponentInChildren<SceneConfig>(true);
        if (SceneConfig* config = sceneConfig.Get()) {
            if (BattleMapManager* bounds = BattleMapManager::Instance())
                bounds->SetPlayeMapSide(config->side, config->baseY, offset);
        } else {
            Engine::Log::Error("SimulateCore.Start: the idle map " + levelConfig->scene_onhook +
                               " has no SceneConfig");
        }
    }
    monsterList.clear();
    // Has to be set before DelayCreateHero: its closing HedeSimulate returns early while not
    // started, and the new battle would then not be paused nor the map hidden.
    isStart = true;
    DelayCreateHero();
}

void SimulateCore::Init() {
    if (isInit) return;
    // Clear leaves this flag set, so a later Start keeps the remembered chapter and node and the
    // loaded weights.
    isInit = true;
    currChapterId = levelConfig->chapter;
    currNodeId = levelConfig->node;
    // Without this row ChooseMonster returns 0 and the slots get no monsters, but the heroes'
    // battle is still built.
    monsterWeight = ConfigMap::Instance()->discreteDataConfigMap.GetConfig(kWeightRow);
    if (!monsterWeight)
        Engine::Log::Error("SimulateCore.Init: no monster weights in row " + std::to_string(kWeightRow));
}

void SimulateCore::TakeMap() {
    PoolBase* pool = Pool();
    Engine::GameObject* map = pool ? pool->GetToCache(levelConfig->scene_onhook, true) : nullptr;
    if (!map) {
        Engine::Log::Error("SimulateCore: the idle map " + levelConfig->scene_onhook + " did not load");
        return;
    }
    mapObj = map;
    // Woken where it was made, so that its configuration reads the map's own ground height.
    map->transform()->SetParent(nullptr);
    map->SetActive(true);
    // Start passes the same offset to BattleMapManager along with the bounds, so the two have to
    // change together.
    map->transform()->SetPosition({float(offset), float(offset), float(offset)});
}

void SimulateCore::ReturnMap() {
    Engine::GameObject* map = mapObj.Get();
    // Emptied before the pool is asked, so mapObj no longer refers to a map that was given back.
    mapObj = {};
    if (!map) return;
    if (PoolBase* pool = Pool()) pool->RetrunToCache(map, "", false);
}

void SimulateCore::ResetMap() {
    if (!isStart) return;
    std::shared_ptr<const GameLevelConfig> row = CurrentLevel("ResetMap");
    // Compares chapters, not level ids: another level of the same chapter keeps the current map
    // and the stored row.
    if (!row || (levelConfig && row->chapter == levelConfig->chapter)) return;
    ReturnMap();
    // TakeMap reads the map name from levelConfig, so the new row has to be in place first.
    levelConfig = std::move(row);
    TakeMap();
}

// Builds the attackers from formation 0, team 0, with a fixed seed. It ends by hiding the battle,
// so a caller that wants it visible has to call ShowSimulate afterwards.
void SimulateCore::DelayCreateHero() {
    timeId = 0;
    heroCount = 0;
    auto info = std::make_shared<BattleDataInfo>();
    info->exeClass = kBattleType;
    info->randIntSeed = kSeed;
    TeamData attackers;
    BattleManager* battles = BattleManager::Instance();
    RoleManager* roles = RoleManager::Instance();
    const BattleManager::Team* team = battles ? battles->GetFormation(0, 0) : nullptr;
    if (!team)
        Engine::Log::Error(
            "SimulateCore.DelayCreateHero: no first formation team, the idle battle has no heroes");
    for (int32_t slot = 0; team && slot < kSlots; ++slot) {
        const int64_t heroId = (*team)[size_t(slot)];
        std::shared_ptr<RoleBaseData> data = heroId > 0 && roles ? roles->GetRoleBaseData(heroId) : nullptr;
        // An empty slot or a hero without stored role data is skipped; the others keep their own
        // slot numbers and do not move up.
        if (!data) continue;
        attackers.AddRole(*data);
        attackers.AddPos(slot, heroId);
        ++heroCount;
    }
    info->AddAtkTeam(attackers);
    // The move empties ctrl before the old battle is disposed, so if building the new one throws,
    // ctrl stays null instead of pointing at a disposed battle.
    if (std::shared_ptr<GameCtrl> previous = std::move(ctrl)) previous->Dispose();
    try {
        ctrl = GameCtrl::Create(
            std::move(info), [](const BattleResult&) {}, true);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("SimulateCore.DelayCreateHero: the idle battle could not be built: ") +
                           e.what());
    }
    HedeSimulate();
}

// ---- showing and hiding ----

void SimulateCore::HedeSimulate() {
    isActive = false;
    if (!isStart) return;
    if (timeId != 0) {
        if (TimerManager* global = TimerManager::Instance()) global->Remove(timeId);
    }
    ResetState();
}

// Has to follow Start to take effect, since Start sets isActive back to false when it hides the
// new battle.
void SimulateCore::ShowSimulate() {
    isActive = true;
    if (isStart) ResetState();
}

// Pushes isActive out to the battle, the pause state, the map and the speed listeners, so it has
// to run after each change of the flag while started.
void SimulateCore::ResetState() {
    if (BattleCtrl* battle = BattleCtrl::Of(ctrl.get())) battle->SetAutoFight(isActive);
    BattleManager* battles = BattleManager::Instance();
    if (battles) battles->OnPause(!isActive);
    if (Engine::GameObject* map = mapObj.Get()) map->SetActive(isActive);
    // Speed 0 is sent while hidden, and also when there is no BattleManager to ask.
    EventManager::Notify(B_EventType::CHANGE_SPEED,
                         std::any(isActive && battles ? battles->PlaySpeed() : 0.0f));
    for (const Engine::Handle<RoleControl>& view : heroList) {
        if (RoleControl* v = view.Get(); v && v->player) v->player->RaiseEvent(B_EventType::PAUSE_PLAY);
    }
}

// ---- monsters ----

int32_t SimulateCore::ChooseMonster() const {
    int32_t monster = 0;
    int64_t best = 0;
    if (!monsterWeight) return 0;
    for (const std::vector<int32_t>& pair : *monsterWeight) {
        if (pair.size() < 2) {
            Engine::Log::Error("SimulateCore.CreateMonster: a weight entry is not [monster, weight]");
            continue;
        }
        // Widened before the multiplication, so a large weight cannot overflow 32 bits.
        const int64_t score = int64_t(Engine::Random::Range(1, 100)) * pair[1];
        // The strict comparison keeps the earlier entry on a tie and, as best starts at 0, rules
        // out weights of 0 or below.
        if (best < score) {
            best = score;
            monster = pair[0];
        }
    }
    return monster;
}

void SimulateCore::CreateMonster(int32_t index) {
    if (index < 0 || index >= kSlots) {
        Engine::Log::Error("CreateMonster Error Index:" + std::to_string(index));
        return;
    }
    BattleCtrl* battle = BattleCtrl::Of(ctrl.get());
    if (!battle) {
        Engine::Log::Error("SimulateCore.CreateMonster: no idle battle for slot " + std::to_string(index));
        return;
    }
    const int32_t monster = ChooseMonster();
    if (monster == 0) {
        Engine::Log::Error("SimulateCore.CreateMonster: no weight above 0, no monster for slot " +
                           std::to_string(index));
        return;
    }
    RoleBaseData data;
    // Taken only after the checks above, so a rejected call uses up no id; a creation that throws
    // does. The first monsters get 100000, 100001 and so on.
    data.heroId = startId++;
    data.heroUnid = monster;
    data.HGradeClass = 1;
    RoleManager* roles = RoleManager::Instance();
    // Monsters take the level RoleManager averaged from the player's roles, or 1 without a
    // RoleManager.
    data.RoleAttrType = {roles ? roles->MeanLevels : 1};
    // Runs inside the battle's death step: a bad row must not end that step.
    try {
        std::shared_ptr<HeroPlayer> role = HeroRole::Create(CampType::Def, data);
        battle->CreateHero(role, index, true, 0);
        role->SetTemp(nullptr, nullptr);
    } catch (const std::exception& e) {
        Engine::Log::Error("SimulateCore.CreateMonster: monster " + std::to_string(monster) + " in slot " +
                           std::to_string(index) + ": " + e.what());
    }
}

void SimulateCore::CreateMonsters() {
    // A slot that fails is logged inside CreateMonster and does not stop the remaining ones.
    for (int32_t slot = 0; slot < kSlots; ++slot) CreateMonster(slot);
}

void SimulateCore::MonsterDead(int64_t id, int32_t index) {
    // The test runs before the decrement, so the unsigned index goes from the last entry down to 0
    // without wrapping.
    for (size_t i = monsterList.size(); i-- > 0;) {
        RoleControl* view = monsterList[i].Get();
        if (view && view->player && view->player->Id == id) {
            monsterList.erase(monsterList.begin() + std::ptrdiff_t(i));
            break;
        }
    }
    // Runs whether or not a view was found, so the respawn does not depend on monsterList.
    CreateMonster(index);
}

void SimulateCore::Clear() {
    if (std::shared_ptr<GameCtrl> running = std::move(ctrl)) running->Dispose();
    ReturnMap();
    heroList.clear();
    monsterList.clear();
    isStart = false;
    for (auto& [node, line] : chapterLines) {
        // The handle yields null for a window that is already gone, so nothing is destroyed twice.
        if (UIChapterLine* l = line.Get()) Engine::Object::Destroy(l->Go());
    }
    for (const Engine::Handle<UIChapterFriend>& label : chapterLabels) {
        if (UIChapterFriend* l = label.Get()) Engine::Object::Destroy(l->Go());
    }
    // Emptied so that the next UpdateChapter creates new lines instead of finding entries of
    // destroyed windows.
    chapterLines.clear();
    chapterLabels.clear();
    nodeCount.clear();
}

// ---- the chapter path ----

UIChapterFriend* SimulateCore::NewLabel() {
    UIChapterFriend* label = BattleWindow<UIChapterFriend>(kLabelPage);
    // Recorded here so that Clear can destroy it later.
    if (label) chapterLabels.emplace_back(label);
    return label;
}

// Walks the chapter's level rows. A line belongs to the node it starts from, but its end point is
// known only when the next node comes up, so node 4's line is completed while node 5 is handled.
// This relies on lower nodes coming first in the list.
void SimulateCore::UpdateChapter() {
    BattleManager* battles = BattleManager::Instance();
    if (!levelConfig || (battles && cacheChapterId == battles->chapterId())) return;
    const GameLevelMap::LevelList* rows =
        ConfigMap::Instance()->levelConfigMap.GetChapterList(levelConfig->chapter);
    if (!rows) return;
    const SceneConfig* config = sceneConfig.Get();
    const int32_t current = levelConfig->node;
    for (const std::shared_ptr<const GameLevelConfig>& row : *rows) {
        if (!row) continue;
        const int32_t node = row->node;
        Engine::Transform* point = NodePoint(config, node);
        // Several levels can share a node; only the first of them creates its line.
        if (!chapterLines.contains(node) && point) {
            if (UIChapterLine* line = BattleWindow<UIChapterLine>(kLinePage)) {
                line->SetData(point, 1, nullptr);
                chapterLines[node] = line;
            }
        }
        auto previous = chapterLines.find(node - 1);
        Engine::Transform* previousPoint = NodePoint(config, node - 1);
        if (previous != chapterLines.end() && previous->second.Get() && previousPoint) {
            int32_t state = 3;
            // With current node 5 and last shown node 4, the line from 3 gets state 1 and those
            // from 4 and 5 get state 3. The one from 4 is held back because NextChapter still has
            // to run its ToNext.
            if (node - 1 < current) state = node == currNodeId + 1 ? 3 : 1;
            previous->second.Get()->SetData(previousPoint, state, point);
        }
        // The current node gets its label from NextChapter, which also supplies the level counts.
        if (node != current) {
            if (UIChapterFriend* label = NewLabel()) label->SetData(point, row->node_name, 0, 0);
        }
        if (node >= current) nodeCount[node].push_back(row->id);
    }
}

void SimulateCore::NextChapter() {
    if (!levelConfig) return;
    const int32_t node = levelConfig->node;
    UIChapterFriend* label = NewLabel();
    if (label) {
        auto ids = nodeCount.find(node);
        // Levels on this node, as collected by UpdateChapter; 0 if that has not run.
        const int32_t count = ids == nodeCount.end() ? 0 : int32_t(ids->second.size());
        label->SetData(NodePoint(sceneConfig.Get(), node), levelConfig->node_name,
                       GetNodeState(node, levelConfig->id), count);
    }
    // Within the same chapter an unchanged node reports ChapterChange at once, while a new node
    // first runs the line leaving the old one and reports when that calls back. Entering another
    // chapter reports nothing here.
    if (currChapterId == levelConfig->chapter) {
        if (currNodeId == node) {
            if (SimulateManager* manager = SimulateManager::Instance()) manager->ChapterChange();
        } else if (auto line = chapterLines.find(currNodeId);
                   line != chapterLines.end() && line->second.Get()) {
            if (label) label->Enable(false);
            // The callback may run after Clear has destroyed the label, so it holds a handle and
            // checks it instead of keeping the raw pointer.
            Engine::Handle<UIChapterFriend> shown(label);
            line->second.Get()->ToNext([shown] {
                if (UIChapterFriend* l = shown.Get()) l->Enable(true);
                if (SimulateManager* manager = SimulateManager::Instance()) manager->ChapterChange();
            });
        }
    }
    // Updated last, because the comparisons and the line lookup above need the previous chapter
    // and node.
    currChapterId = levelConfig->chapter;
    currNodeId = node;
}

int32_t SimulateCore::GetNodeState(int32_t nodeId, int32_t chapterId) const {
    auto ids = nodeCount.find(nodeId);
    if (ids == nodeCount.end()) return 0;
    int32_t count = 0;
    // Counts the smaller ids: for 101, 102 and 103 with chapterId 103 the result is 2. NextChapter
    // passes a level id here, the same kind of id that nodeCount stores.
    for (int32_t id : ids->second) count += id < chapterId;
    return count;
}

}  // namespace Corvane
