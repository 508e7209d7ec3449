/*
 * Runs the formation set-up from opening to teardown and passes edits and touches on to the cores
 * that own the slots. OpenArray loads the map, fills the cores of each team and shows one of them;
 * the cores read heroIndex, Type and Forbattle back from here, so these are set before a core
 * opens. While the set-up is open, OnPress turns a press into a drag or a click target, and the
 * release completes it. ClearArray unbinds the touch and empties the cores.
 */
#include "battle_view/ArrayArmyManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "battle/Team.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle/roster/GameTeam.h"
#include "battle/roster/UserSystem.h"
#include "battle/skills/ConfigTables.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/ObjDrag.h"
#include "battle_view/RoleControl.h"
#include "battle_view/RoleManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "framework/config/ConstDefine.h"
#include "framework/core/EventManager.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

using Handler = EventManager::Handler;

// Null while no player team is bound; OpenArray treats that as an error when it has heroes to add,
// ClearArray just skips the roster.
UserSystem* Roster() {
    Team* team = GameTeam::Get();
    return team ? &team->user : nullptr;
}

bool ValidTeam(int32_t index, const char* what) {
    if (index >= 0 && index < ArrayArmyManager::kTeams) return true;
    Engine::Log::Error(std::string("ArrayArmyManager.") + what + ": no team " + std::to_string(index));
    return false;
}

}  // namespace

// All three kinds of core exist for each team from here on, which is why other methods use the
// arrays without null tests. The roster's interface is bound last, once the cores can answer it.
void ArrayArmyManager::Initialise() {
    Singleton<ArrayArmyManager>::Initialise();
    for (int32_t t = 0; t < kTeams; ++t) {
        heroCore[size_t(t)] = std::make_shared<ArrayHeroCore>(*this, t);
        defCore[size_t(t)] = std::make_shared<ArryDefCore>(*this, t);
        neutralCore[size_t(t)] = std::make_shared<ArrayNeutralCore>(*this, t);
    }
    IArrayArmyCores::Bind(this);
}

void ArrayArmyManager::Dispose(bool disposing) {
    Singleton<ArrayArmyManager>::Dispose(disposing);
    BindPress(false);
}

void ArrayArmyManager::OnDestroy() {
    BindPress(false);
    // Unbinds only its own registration, so a different object bound in the meantime stays in
    // place.
    if (IArrayArmyCores::Get() == this) IArrayArmyCores::Bind(nullptr);
    Singleton<ArrayArmyManager>::OnDestroy();
}

// pressBound_ makes this safe to repeat: Dispose, OnDestroy and ClearArray can each ask to unbind,
// and a second opening does not register the handler twice.
void ArrayArmyManager::BindPress(bool on) {
    if (on == pressBound_) return;
    pressBound_ = on;
    // The handler is built anew on each call, so removal relies on two handlers of the same method
    // and object counting as equal.
    const Handler press = Handler::Bind<&ArrayArmyManager::OnPress>(this);
    if (on) {
        EventManager::Regist(B_EventType::SCENE_PRESS, press);
    } else {
        EventManager::UnRegist(B_EventType::SCENE_PRESS, press);
    }
}

// ---- opening -----------------------------------------------------------------------------------

void ArrayArmyManager::OpenArray(bool forbattle, int32_t type, const std::vector<TeamData>* teams, int32_t index,
                                 const std::vector<RoleBaseData>* defaultAtk, FixedIds fixed) {
    try {
        // Checked before anything changes, because the index goes straight into the core arrays
        // later.
        if (index < 0 || index >= kTeams) throw std::out_of_range("no team " + std::to_string(index));
        if (defaultAtk) {
            UserSystem* roster = Roster();
            if (!roster) throw std::runtime_error("no player team is bound");
            // These heroes join the roster only for the set-up; ClearArray takes them out again
            // through RemoveArrayArmyPlayers.
            for (const RoleBaseData& record : *defaultAtk) roster->AddArrayArmyPlayer(HeroRole::Create(CampType::Atk, record));
            roster->Sort();
        }
        fixedAtkIds = std::move(fixed);
        EventManager::Notify(B_EventType::CLEAR_SCENE);
        // The cores choose their formation, their row of points and the visibility of arriving
        // views from these three values.
        heroIndex = index;
        Type = type;
        Forbattle = forbattle;
        BattleMapManager* map = BattleMapManager::Instance();
        if (!map) throw std::runtime_error("no battle map");
        map->Clear();

        // Looked up for each type, since the neutral targets below need it too. Only the last
        // branch insists on a row; a chapter may go on without one.
        const std::shared_ptr<const MapModelConfig> row = ConfigTables().mapMapModelConfigMap.GetMapModelConfig(type);
        std::string scene;
        std::string point = kChapterPoint;
        if (type == kChapterType) {
            BattleManager* battles = BattleManager::Instance();
            const int32_t chapter = battles ? battles->chapterId() : 0;
            auto level = ConfigTables().levelConfigMap.GetLevelConfig(chapter);
            if (!level) throw std::runtime_error("no level row " + std::to_string(chapter));
            scene = level->scene;
        } else if (type == kTryPlayType) {
            scene = kTryPlayScene;
        } else {
            if (!row) throw std::runtime_error("no mode row of battle type " + std::to_string(type));
            scene = row->scene_fun;
            point = row->location;
        }
        map->LoadBattleMap(type, scene, point);
        map->View(true);
        // The trial map takes no formation and no touch.
        if (type == kTryPlayType) return;

        const int32_t count = TeamCount();
        // Neutral targets appear only when the row's second settlement entry is 2; the size test
        // also covers rows with fewer than two entries. Otherwise the neutral core gets null and
        // leaves its slots alone.
        const bool neutrals = row && row->condition_settlement.size() > 1 && row->condition_settlement[1] == 2;
        for (int32_t t = 0; t < count; ++t) {
            // A teams list shorter than the count is allowed: with three teams and one entry,
            // defender cores 1 and 2 are opened with null.
            defCore[size_t(t)]->Open(teams && size_t(t) < teams->size() ? &(*teams)[size_t(t)] : nullptr);
            neutralCore[size_t(t)]->Open(neutrals ? &row->link_Target : nullptr);
            heroCore[size_t(t)]->Open();
        }
        // Comes after the cores are filled, because showing a core also draws its halo and copies
        // its slots into players.
        SetHeroIndex(index);
        if (XUIManager* ui = XUIManager::Instance()) ui->ActiveBattleRoot(false);
        // Touch comes last, when the map and the slots are ready for it.
        BindPress(true);
    } catch (const std::exception& e) {
        // Logged here for the trace, then rethrown unchanged, so the caller still gets the
        // original exception type.
        Engine::Log::Error(std::string("布阵异常:") + e.what());
        throw;
    }
}

int32_t ArrayArmyManager::TeamCount() const {
    // The table may hold any number, but only kTeams cores exist: an entry of 5 is logged and
    // gives 3, a negative one gives 0. Callers can index the core arrays with the result as an
    // upper bound.
    const auto it = ConstDefine::BattleTypeTeamCount.find(Type);
    if (it == ConstDefine::BattleTypeTeamCount.end()) return 0;
    if (it->second > kTeams) {
        Engine::Log::Error("ArrayArmyManager: battle type " + std::to_string(Type) + " has " +
                           std::to_string(it->second) + " teams, 3 are set up");
        return kTeams;
    }
    return std::max(it->second, 0);
}

// ---- reading -----------------------------------------------------------------------------------

void ArrayArmyManager::SetHeroIndex(int32_t index) {
    if (!ValidTeam(index, "HeroIndex")) return;
    heroIndex = index;
    // The other teams are hidden before the chosen one is shown. Showing is more than visibility:
    // it refreshes the halo and the players copy of the attacker core.
    for (int32_t t = 0; t < kTeams; ++t) {
        if (t == index) continue;
        heroCore[size_t(t)]->SetActive(false);
        defCore[size_t(t)]->SetActive(false);
        neutralCore[size_t(t)]->SetActive(false);
    }
    heroCore[size_t(index)]->SetActive(true);
    defCore[size_t(index)]->SetActive(true);
    neutralCore[size_t(index)]->SetActive(true);
}

ArrayHeroCore* ArrayArmyManager::CurrHeroCore() const { return heroCore[size_t(heroIndex)].get(); }
const ArrayArmyManager::Players& ArrayArmyManager::AtkPlayers() const { return CurrHeroCore()->players; }
const ArrayArmyManager::Players& ArrayArmyManager::DefPlayers() const { return defCore[size_t(heroIndex)]->players; }

std::vector<std::shared_ptr<HeroPlayer>> ArrayArmyManager::AllAtkPlayers() const {
    std::vector<std::shared_ptr<HeroPlayer>> all;
    // Empty slots are kept as null so that positions stay meaningful: with two teams, slot 0 of
    // the second team is entry 6.
    for (int32_t t = 0; t < TeamCount(); ++t)
        for (const ArrayCampSolt& s : heroCore[size_t(t)]->heroList) all.push_back(s.player);
    return all;
}

// One hero in any slot is enough for a team; a hero counts as soon as it is assigned, even while
// its view is still loading.
bool ArrayArmyManager::IsCompleteFormation() const {
    for (int32_t t = 0; t < TeamCount(); ++t) {
        const auto& slots = heroCore[size_t(t)]->heroList;
        if (std::none_of(slots.begin(), slots.end(), [](const ArrayCampSolt& s) { return s.player != nullptr; }))
            return false;
    }
    return true;
}

bool ArrayArmyManager::IsFixedId(int64_t id) const {
    // Without a list no id is fixed. The comparison is on the number alone, so the caller has to
    // pass the kind of id the list holds.
    return fixedAtkIds && std::find(fixedAtkIds->begin(), fixedAtkIds->end(), id) != fixedAtkIds->end();
}

int32_t ArrayArmyManager::SlotCount(int32_t team) const {
    // A team out of range has 0 slots, which also makes SlotPlayer's bounds test reject that team
    // before it indexes heroCore.
    return team >= 0 && team < kTeams ? int32_t(heroCore[size_t(team)]->heroList.size()) : 0;
}

std::shared_ptr<HeroPlayer> ArrayArmyManager::SlotPlayer(int32_t team, int32_t slot) const {
    if (slot < 0 || slot >= SlotCount(team)) return nullptr;
    return heroCore[size_t(team)]->heroList[size_t(slot)].player;
}

// ---- editing -----------------------------------------------------------------------------------

ArrayHeroCore* ArrayArmyManager::TeamCore(int32_t teamIndex, const char* what) const {
    // Tested before the range check, so that -1 is not logged as a bad team.
    if (teamIndex == -1) return CurrHeroCore();
    return ValidTeam(teamIndex, what) ? heroCore[size_t(teamIndex)].get() : nullptr;
}

void ArrayArmyManager::CreatePlayerToArray(int64_t playerId, int32_t teamIndex) {
    if (ArrayHeroCore* core = TeamCore(teamIndex, "CreatePlayerToArray")) core->CreatePlayerToArray(playerId);
}

void ArrayArmyManager::CreateDeviceToArray(int64_t playerId, int32_t teamIndex) {
    if (ArrayHeroCore* core = TeamCore(teamIndex, "CreateDeviceToArray")) core->CreateDeviceToArray(playerId);
}

void ArrayArmyManager::CreatePlayerToArrayIndex(int64_t playerId, int32_t index) {
    CurrHeroCore()->CreatePlayerToArrayIndex(playerId, index);
}

void ArrayArmyManager::CreatePlayersToArray(const std::vector<int64_t>& ids) { CurrHeroCore()->CreatePlayersToArray(ids); }

void ArrayArmyManager::ClearArrayPlayer(int32_t index, int64_t playerId) {
    if (!ValidTeam(index, "ClearArrayPlayer")) return;
    ArrayHeroCore* core = heroCore[size_t(index)].get();
    core->RemovePlayer(playerId);
    // A hidden team needs no refresh now; its players copy and the halo catch up when SetHeroIndex
    // shows it.
    if (index != heroIndex) return;
    if (BattleMapManager* map = BattleMapManager::Instance()) map->SetLeftHalo();
    core->ResetTeam();
}

void ArrayArmyManager::Clear(bool all) {
    if (all) {
        // The fixed list is passed along, so heroes whose config id is on it keep their slots.
        // Only the shown team is refreshed below, for the same reason as in ClearArrayPlayer.
        for (const auto& core : heroCore) core->ClearArray(fixedAtkIds);
    } else {
        CurrHeroCore()->ClearArray(fixedAtkIds);
    }
    if (BattleMapManager* map = BattleMapManager::Instance()) map->SetLeftHalo();
    CurrHeroCore()->ResetTeam();
}

void ArrayArmyManager::SwapTeam(const std::vector<int32_t>& newIndexs) {
    // Sorting a copy and comparing it with 1, 2, 3 rejects wrong lengths, duplicates and
    // out-of-range numbers in one test, so the indexing below stays within the array and each core
    // is used exactly once.
    std::vector<int32_t> sorted = newIndexs;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != std::vector<int32_t>{1, 2, 3}) {
        std::string list;
        for (int32_t i : newIndexs) list += (list.empty() ? "" : ", ") + std::to_string(i);
        Engine::Log::Error("ArrayArmyManager.SwapTeam: [" + list + "] is not an order of teams 1, 2, 3");
        return;
    }
    // A copy of the pointers is needed because the loop overwrites the array it reads from. With
    // {3, 1, 2}, team 0 gets old core 2, team 1 old core 0 and team 2 old core 1.
    const auto old = heroCore;
    for (size_t i = 0; i < heroCore.size(); ++i) {
        heroCore[i] = old[size_t(newIndexs[i] - 1)];
        // The core has to know its new number: formation lookups, the choice of points and the
        // visibility of late views depend on it.
        heroCore[i]->mIndex = int32_t(i);
    }
    // The index is unchanged but may now name a different core, so visibility is worked out again.
    SetHeroIndex(heroIndex);
}

void ArrayArmyManager::RegistHaloChange(Engine::LuaFunction func) {
    // The three cores share one function object; registering again replaces it on all of them.
    const auto shared = std::make_shared<const Engine::LuaFunction>(std::move(func));
    for (const auto& core : heroCore) core->haloChangeFunc = shared;
}

// ---- ending ------------------------------------------------------------------------------------

void ArrayArmyManager::ClearArray() {
    // Touch goes first, so that no press reaches cores that are being emptied.
    BindPress(false);
    heroIndex = 0;
    currDrag = {};
    currRole = {};
    for (int32_t t = 0; t < kTeams; ++t) {
        // No fixed list is passed here, unlike in Clear: at the end of the set-up the fixed heroes
        // leave too.
        heroCore[size_t(t)]->ClearArray(std::nullopt);
        defCore[size_t(t)]->ClearArray(std::nullopt);
        neutralCore[size_t(t)]->ClearArray(std::nullopt);
    }
    if (XUIManager* ui = XUIManager::Instance()) ui->ActiveBattleRoot(true);
    if (UserSystem* roster = Roster()) roster->RemoveArrayArmyPlayers();
}

void ArrayArmyManager::ReturnHome() {
    ClearArray();
    if (BattleMapManager* map = BattleMapManager::Instance()) map->Clear();
}

// ---- touch -------------------------------------------------------------------------------------

std::string ArrayArmyManager::DefClickText(const HeroPlayer& role) {
    const int32_t level = role.GetAttr(RoleAttrType::Lv);
    // Widened to 64 bits before the sign is dropped, since the lowest 32-bit level has no positive
    // counterpart. Padding applies to the digits alone: config id 1001 gives "1001007" at level 7,
    // "1001120" at level 120 and "1001-005" at level -5.
    std::string digits = std::to_string(level < 0 ? -int64_t(level) : int64_t(level));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return std::to_string(role.Cid()) + (level < 0 ? "-" : "") + digits;
}

void ArrayArmyManager::OnPress(const std::any& obj) {
    // The pointer form of any_cast yields null for another payload type instead of throwing.
    const bool* pressed = std::any_cast<bool>(&obj);
    if (!pressed) {
        Engine::Log::Error("ArrayArmyManager.OnPress: the payload is not a bool");
        return;
    }
    if (*pressed) {
        BattleMapManager* map = BattleMapManager::Instance();
        Engine::Camera* camera = map ? map->MainCamera() : nullptr;
        if (!camera) return;
        Engine::RaycastHit hit;
        const Engine::Ray ray = camera->ScreenPointToRay(Engine::Input::mousePosition());
        // The mask limits the ray to the drag layer, and the huge length leaves its reach
        // practically unbounded.
        if (!Engine::Physics::Raycast(ray, hit, 1e30f, kDragMask) || !hit.collider) return;
        ObjDrag* handle = hit.collider->GetComponent<ObjDrag>();
        if (!handle) return;
        handle->SetEnabled(true);
        RoleControl* view = handle->GetComponentInParent<RoleControl>();
        if (!view || !view->player) return;
        RoleManager* roles = RoleManager::Instance();
        // Decides what the press becomes. A role that RoleManager finds by its id starts a drag
        // and OnDown runs at once; another role is only remembered, and nothing happens to it
        // until the release.
        if (roles && roles->GetHeroPlayer(view->player->Id, true)) {
            currDrag = handle;
            handle->OnDown();
        } else {
            currRole = view;
        }
        return;
    }
    // A drag takes precedence over a click. A release that follows no successful press finds both
    // handles empty and does nothing.
    if (ObjDrag* handle = currDrag.Get()) {
        handle->OnUp();
    } else if (RoleControl* role = currRole.Get(); role && role->player && !defClick.Empty()) {
        defClick.Call(DefClickText(*role->player));
    }
    // Both are dropped whichever branch ran, so the next release cannot act on this press again.
    currDrag = {};
    currRole = {};
}

// The drag callbacks carry no team; they go to the core shown at the time of the call.
void ArrayArmyManager::OnDragUp(bool isDrag) { CurrHeroCore()->OnDragUp(isDrag); }
void ArrayArmyManager::OnDragBegin(RoleControl* player) { CurrHeroCore()->OnDragBegin(player); }
void ArrayArmyManager::OnEnterOtherSolt(int32_t index) { CurrHeroCore()->OnEnterOtherSolt(index); }
void ArrayArmyManager::OnExitOtherSolt(int32_t index) { CurrHeroCore()->OnExitOtherSolt(index); }

}  // namespace Corvane
