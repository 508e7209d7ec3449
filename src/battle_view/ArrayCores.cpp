/*
 * Keeps the six slots of a team in step with role views that load asynchronously. CreateToSort
 * gives a slot its player at once and its view later, matched by a request number that moves along
 * with the slot's contents. The attacker core adds edits and dragging on top; its changes to
 * heroList reach the players copy only through ResetTeam, so an edit is finished by Refresh or
 * ResetTeam. The defender and neutral cores fill their slots from data handed over at opening.
 */
#include "battle_view/ArrayCores.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "battle/TeamData.h"
#include "battle/roles/GhostRole.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle_view/ArrayArmyManager.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/RoleControl.h"
#include "battle_view/RoleManager.h"
#include "battle_view/SceneConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace Corvane {

namespace {

// The member pointer picks which row of points is read, so one lookup serves all of them. Null
// when there is no map or no scene configuration yet.
const std::vector<Engine::Transform*>* Row(std::vector<Engine::Transform*> SceneConfig::*row) {
    BattleMapManager* map = BattleMapManager::Instance();
    return map && map->sceneConfig ? &(map->sceneConfig->*row) : nullptr;
}

// The position of entry `index` of a row of the scene configuration; the origin (logged) when
// the scene or the entry is missing.
Engine::Vector3 PointOf(std::vector<Engine::Transform*> SceneConfig::*row, int32_t index) {
    const std::vector<Engine::Transform*>* entries = Row(row);
    if (entries && index >= 0 && size_t(index) < entries->size() && (*entries)[size_t(index)])
        return (*entries)[size_t(index)]->position();
    Engine::Log::Error("ArrayArmyManager: no formation point " + std::to_string(index) + " in the scene");
    return Engine::Vector3::zero();
}

void MoveView(ArrayCampSolt& solt, Engine::Vector3 position) {
    // Recorded even without a view: one that is still loading is put here when it arrives.
    solt.requestPosition = position;
    if (RoleControl* view = solt.playerCtrl.Get()) view->transform()->SetPosition(position);
}

// The contents of two slots exchanged, each moved to its new slot's point.
void SwapSlots(ArrayCampSolt& a, Engine::Vector3 aPoint, ArrayCampSolt& b, Engine::Vector3 bPoint) {
    // Index and point belong to the slot and stay; only the contents change places. The request
    // number moves too, so a view still loading finds its hero in the new slot.
    std::swap(a.playerCtrl, b.playerCtrl);
    std::swap(a.player, b.player);
    std::swap(a.request, b.request);
    MoveView(a, aPoint);
    MoveView(b, bPoint);
}

}  // namespace

// ---- ArrayCampSolt -----------------------------------------------------------------------------

bool ArrayCampSolt::IsNull() const { return !playerCtrl.Get() || !player; }
// Stricter than the opposite of "filled": a slot whose view is still loading has a player, so it
// is neither free nor complete, and FirstFree does not give it away twice.
bool ArrayCampSolt::IsFree() const { return !playerCtrl.Get() && !player; }

// Dropping the player and the request also cancels a load under way: the view finds no matching
// slot on arrival and is destroyed by CreateToSort's callback.
void ArrayCampSolt::Clear() {
    if (RoleControl* view = playerCtrl.Get()) view->Destroy();
    playerCtrl = {};
    player = nullptr;
    request = 0;
}

// ---- BaseArrayCore -----------------------------------------------------------------------------

BaseArrayCore::BaseArrayCore(ArrayArmyManager& manager, int32_t team) : mIndex(team), owner(manager) {
    // Slot i is created with index i, and slots are not reordered afterwards, so a slot's index
    // can be used as its position in heroList.
    for (int32_t i = 0; i < kSlots; ++i) heroList.emplace_back(i);
}

ArrayCampSolt* BaseArrayCore::Slot(int32_t index) {
    if (index >= 0 && index < kSlots) return &heroList[size_t(index)];
    Engine::Log::Error("ArrayArmyManager: no slot " + std::to_string(index));
    return nullptr;
}

// Compares the role's Id, not its config id; -1 when no slot holds it.
int32_t BaseArrayCore::IndexOf(int64_t id) const {
    for (const ArrayCampSolt& s : heroList)
        if (s.player && s.player->Id == id) return s.index;
    return -1;
}

void BaseArrayCore::CreateToSort(const std::shared_ptr<HeroPlayer>& player, ArrayCampSolt& solt,
                                 Engine::Vector3 position) {
    // The slot is taken before the view exists, so later searches already see it as occupied. An
    // earlier view stays until the new one replaces it.
    solt.player = player;
    solt.request = ++nextRequest_;
    solt.requestPosition = position;
    RoleManager* roles = RoleManager::Instance();
    if (!roles || !player) return;
    // The callback holds the core weakly: a load still running does not keep the core alive, and a
    // view that arrives after its end is destroyed.
    const std::weak_ptr<BaseArrayCore> self = weak_from_this();
    const uint64_t request = solt.request;
    roles->CreateEntityAsync(
        player,
        [self, request](RoleControl* view) {
            if (!view) return;
            const std::shared_ptr<BaseArrayCore> core = self.lock();
            // The slot still waiting for this request (its role may have moved to another slot).
            ArrayCampSolt* solt = nullptr;
            if (core)
                for (ArrayCampSolt& s : core->heroList)
                    if (s.request == request && s.player == view->player) solt = &s;
            if (!solt) {
                view->Destroy();
                return;
            }
            if (RoleControl* old = solt->playerCtrl.Get(); old && old != view) old->Destroy();
            Engine::Transform* t = view->transform();
            // Reads the slot's current position, not the one passed at the start, since a swap or
            // a drag may have moved the hero meanwhile.
            t->SetPosition(solt->requestPosition);
            // Defenders are turned by -90 degrees and the rest by 90, so that the two sides face
            // opposite ways.
            t->SetRotation(Engine::Quaternion::Euler(0, solt->player->camp == CampType::Def ? -90.0f : 90.0f, 0));
            solt->playerCtrl = view;
            // Visibility follows the team shown now, which may have changed since the request.
            view->gameObject()->SetActive(core->mIndex == core->owner.heroIndex);
        },
        false);
}

// Only views that have arrived are switched; for later ones the callback in CreateToSort decides.
void BaseArrayCore::SetActive(bool v) {
    for (ArrayCampSolt& s : heroList)
        if (RoleControl* view = s.playerCtrl.Get()) view->gameObject()->SetActive(v);
}

void BaseArrayCore::ResetTeam() {
    // players is a copy that AtkPlayers and DefPlayers hand out, so changes in heroList stay
    // invisible there until this runs.
    for (size_t i = 0; i < heroList.size(); ++i) players[i] = heroList[i].player;
}

void BaseArrayCore::ClearArray(const FixedIds& fixedAtkIds) {
    for (ArrayCampSolt& s : heroList) {
        if (!s.player) continue;
        const int64_t cid = s.player->Cid();
        // Matched by config id. Without a list every filled slot is emptied.
        if (fixedAtkIds && std::find(fixedAtkIds->begin(), fixedAtkIds->end(), cid) != fixedAtkIds->end()) continue;
        s.Clear();
    }
}

// ---- ArrayHeroCore -----------------------------------------------------------------------------

Engine::Vector3 ArrayHeroCore::AtkPoint(int32_t index) const {
    // In the dead rising type teams 1 and 2 stand on the second left row; team 0 and all teams of
    // other types use the first.
    const bool second = owner.Type == ArrayArmyManager::kDeadRisingType && mIndex != 0;
    return PointOf(second ? &SceneConfig::leftarryList2 : &SceneConfig::leftarryList, index);
}

void ArrayHeroCore::Open() {
    BattleManager* battles = BattleManager::Instance();
    if (!battles) return;
    // Forbattle chooses between the attack formation and the defence formation saved for this type
    // and team.
    const BattleManager::Team* team =
        owner.Forbattle ? battles->GetFormation(owner.Type, mIndex) : battles->GetDefFormation(owner.Type, mIndex);
    // Without a formation the slots stay as they are, whereas an id of 0 or less in a formation
    // empties its slot.
    if (!team) return;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const int64_t id = (*team)[size_t(slot)];
        ArrayCampSolt& solt = heroList[size_t(slot)];
        if (id <= 0) {
            solt.Clear();
        } else {
            Place(id, solt, AtkPoint(slot));
        }
    }
}

bool ArrayHeroCore::Place(int64_t playerId, ArrayCampSolt& solt, Engine::Vector3 position) {
    RoleManager* roles = RoleManager::Instance();
    std::shared_ptr<HeroPlayer> hero = roles ? roles->GetHeroPlayer(playerId, true) : nullptr;
    // The slot is not touched for an unknown id; the result tells callers whether to go on with
    // highlighting or swapping.
    if (!hero) {
        Engine::Log::Error("No Player Uid:" + std::to_string(playerId));
        return false;
    }
    CreateToSort(hero, solt, position);
    return true;
}

ArrayCampSolt* ArrayHeroCore::FirstFree() {
    // Stops before the device slot, which is filled by CreateDeviceToArray or by explicit index,
    // never by this search.
    for (int32_t i = 0; i < ArrayCampSolt::kDeviceSlot; ++i)
        if (heroList[size_t(i)].IsFree()) return &heroList[size_t(i)];
    return nullptr;
}

void ArrayHeroCore::Refresh() {
    if (BattleMapManager* map = BattleMapManager::Instance()) map->SetLeftHalo();
    ResetTeam();
}

void ArrayHeroCore::SetActive(bool v) {
    BaseArrayCore::SetActive(v);
    if (v) Refresh();
}

void ArrayHeroCore::ResetTeam() {
    // The copy is renewed before the callback, so a listener that reads the players back sees the
    // new line-up.
    BaseArrayCore::ResetTeam();
    if (haloChangeFunc && !haloChangeFunc->Empty()) haloChangeFunc->Call();
}

void ArrayHeroCore::ClearArray(const FixedIds& fixedAtkIds) { BaseArrayCore::ClearArray(fixedAtkIds); }

void ArrayHeroCore::CreatePlayerToArray(int64_t playerId) {
    RoleManager* roles = RoleManager::Instance();
    // Acts as a toggle: a hero in no team is placed in the first free slot, one in this team is
    // removed, and one in another team is left alone. OnDragUp uses this to take a tapped hero
    // out.
    const int32_t team = roles ? roles->IsUpArray(playerId) : -1;
    if (team == -1) {
        if (ArrayCampSolt* free = FirstFree(); free && Place(playerId, *free, AtkPoint(free->index))) {
            const bool second = owner.Type == ArrayArmyManager::kDeadRisingType && mIndex != 0;
            // Runs only after a successful placement; the second argument names the same row that
            // AtkPoint chose.
            if (BattleMapManager* map = BattleMapManager::Instance()) map->LightGrid(free->index, second ? 2 : 1);
        }
    } else if (team == mIndex) {
        RemovePlayer(playerId);
    }
    Refresh();
}

void ArrayHeroCore::CreateDeviceToArray(int64_t playerId) {
    ArrayCampSolt& device = heroList[ArrayCampSolt::kDeviceSlot];
    // The same hero again changes nothing and skips the refresh, so haloChangeFunc is not called
    // either.
    if (device.player && device.player->Id == playerId) return;
    if (device.player) device.Clear();
    // An id of 0 or less just empties the slot, which the line above has already done.
    if (playerId > 0) Place(playerId, device, PointOf(&SceneConfig::leftarryList, ArrayCampSolt::kDeviceSlot));
    Refresh();
}

void ArrayHeroCore::CreatePlayerToArrayIndex(int64_t playerId, int32_t index) {
    ArrayCampSolt* target = Slot(index);
    if (!target) return;
    int32_t at = IndexOf(playerId);
    // A newcomer first goes to a free slot and is then swapped like a hero already in the team.
    // With slot 1 free and index 3 wanted, it is placed in 1, then slots 1 and 3 exchange
    // contents, so the former hero of 3 ends up in 1. A full team or an unknown id leaves the
    // line-up unchanged.
    if (at < 0) {
        ArrayCampSolt* free = FirstFree();
        if (!free || !Place(playerId, *free, AtkPoint(free->index))) {
            Refresh();
            return;
        }
        at = free->index;
    }
    if (at != index) {
        // Moves use the first left row whatever the team.
        SwapSlots(heroList[size_t(at)], PointOf(&SceneConfig::leftarryList, at), *target,
                  PointOf(&SceneConfig::leftarryList, index));
    }
    Refresh();
}

void ArrayHeroCore::CreatePlayersToArray(const std::vector<int64_t>& ids) {
    // The old line-up goes completely, fixed heroes included, even when the list is empty.
    BaseArrayCore::ClearArray(std::nullopt);
    if (ids.size() > size_t(kSlots))
        Engine::Log::Error("ArrayArmyManager.CreatePlayersToArray: " + std::to_string(ids.size()) +
                           " ids, only the first 6 are placed");
    // List position equals slot, so an id of 0 or less leaves a gap: {11, 0, 12} fills slots 0 and
    // 2.
    for (int32_t i = 0; i < kSlots && size_t(i) < ids.size(); ++i)
        if (ids[size_t(i)] > 0) Place(ids[size_t(i)], heroList[size_t(i)], AtkPoint(i));
    Refresh();
}

void ArrayHeroCore::RemovePlayer(int64_t playerId) {
    // Leaves the players copy and the halo to the caller, since ClearArrayPlayer refreshes only
    // for the shown team.
    if (const int32_t at = IndexOf(playerId); at >= 0) heroList[size_t(at)].Clear();
}

void ArrayHeroCore::SetColliders(bool enabled, const RoleControl* except) {
    for (ArrayCampSolt& s : heroList) {
        RoleControl* view = s.playerCtrl.Get();
        if (!view || !s.player || view == except) continue;
        for (Engine::BoxCollider* box : view->GetComponentsInChildren<Engine::BoxCollider>(true)) box->SetEnabled(enabled);
    }
}

void ArrayHeroCore::OnDragBegin(RoleControl* view) {
    if (!view || !view->player) {
        Engine::Log::Error("ArrayArmyManager.OnDragBegin: no role view under the handle");
        return;
    }
    CurrentDragHero = view;
    // The index stays at the starting slot for the whole drag; heroList itself does not change
    // until the release.
    CurrentDragIndex = IndexOf(view->player->Id);
    // A view whose role is in no slot of this core starts no drag.
    if (IsDraging()) SetColliders(false, view);
}

void ArrayHeroCore::OnEnterOtherSolt(int32_t index) {
    ArrayCampSolt* solt = Slot(index);
    if (!solt || !IsDraging()) return;
    LastSelectIndex = index;
    // Only a preview: dragging from slot 1 over slot 4 shows the hero of 4 at point 1, while both
    // slots keep their contents. An empty slot has nothing to move but is still recorded as the
    // target.
    if (index != CurrentDragIndex && solt->player) MoveView(*solt, AtkPoint(CurrentDragIndex));
}

void ArrayHeroCore::OnExitOtherSolt(int32_t index) {
    ArrayCampSolt* solt = Slot(index);
    if (!solt || !IsDraging()) return;
    if (index != CurrentDragIndex && solt->player) {
        // Takes the preview back by returning the hero to its own slot's point.
        MoveView(*solt, AtkPoint(index));
        LastSelectIndex = -1;
    }
}

void ArrayHeroCore::OnDragUp(bool isDrag) {
    RoleControl* dragged = CurrentDragHero.Get();
    if (!dragged || !dragged->player || !IsDraging()) {
        // A release without a pressed hero: nothing happened to undo.
        CurrentDragHero = {};
        CurrentDragIndex = -1;
        LastSelectIndex = -1;
        return;
    }
    if (isDrag) {
        ArrayCampSolt& origin = heroList[size_t(CurrentDragIndex)];
        if (LastSelectIndex != -1 && LastSelectIndex != CurrentDragIndex) {
            // Makes the preview real: contents are exchanged and both views set on their points.
            // An empty target works too, and then the origin slot becomes empty.
            SwapSlots(heroList[size_t(LastSelectIndex)], AtkPoint(LastSelectIndex), origin, AtkPoint(CurrentDragIndex));
            ResetTeam();
        } else {
            // Dropped on no other slot: the view goes back to the point it came from.
            MoveView(origin, AtkPoint(CurrentDragIndex));
        }
    } else {
        // Read before the edit, because removing the hero destroys the view that dragged points
        // to.
        const int64_t id = dragged->player->Id;
        // A tap takes the hero out unless its unique id is fixed; heroChange hears of the tap in
        // both cases.
        if (!owner.IsFixedId(id)) owner.CreatePlayerToArray(id, -1);
        if (!owner.heroChange.Empty()) owner.heroChange.Call(id);
    }
    CurrentDragHero = {};
    CurrentDragIndex = -1;
    LastSelectIndex = -1;
    // Undoes the switch-off from OnDragBegin for all heroes, including those that changed slots.
    SetColliders(true, nullptr);
    if (BattleMapManager* map = BattleMapManager::Instance()) map->SetLeftHalo();
}

// ---- ArryDefCore -------------------------------------------------------------------------------

void ArryDefCore::Open(const TeamData* team) {
    // Cleared even without a team, so that the qualities of an earlier opening do not show in the
    // halo. The slots are left as they are in that case.
    qs = {};
    if (!team) return;
    std::unordered_map<int64_t, std::shared_ptr<HeroPlayer>> roles;
    // Roles are keyed by heroId because Positions refers to them that way; when two records share
    // an id, the later one wins.
    for (const RoleBaseData& record : team->Roles) roles[record.heroId] = HeroRole::Create(CampType::Def, record);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        ArrayCampSolt& solt = heroList[size_t(slot)];
        const int64_t id = team->Positions[size_t(slot)];
        // A position of 0 or less, or one that names no record, empties the slot, and its quality
        // stays at its reset value.
        auto it = id > 0 ? roles.find(id) : roles.end();
        if (it == roles.end()) {
            solt.Clear();
            continue;
        }
        qs[size_t(slot)] = it->second->Quality;
        it->second->SetTemp(nullptr, nullptr);
        CreateToSort(it->second, solt, PointOf(&SceneConfig::rightarryhList, slot));
    }
}

void ArryDefCore::SetActive(bool v) {
    BaseArrayCore::SetActive(v);
    if (!v) return;
    // qs is passed in slot order with empty slots included, so each entry lines up with its slot.
    if (BattleMapManager* map = BattleMapManager::Instance()) map->SetRightHale(std::vector<int32_t>(qs.begin(), qs.end()));
    ResetTeam();
}

// ---- ArrayNeutralCore --------------------------------------------------------------------------

void ArrayNeutralCore::Open(const std::vector<int32_t>* ids) {
    if (!ids) return;
    // Ids beyond the sixth are ignored, and slots past the end of a shorter list are not touched.
    for (int32_t i = 0; i < kSlots && size_t(i) < ids->size(); ++i) {
        RoleBaseData record;
        record.heroId = ArrayArmyManager::kNeutralHeroId;
        record.HGradeClass = ArrayArmyManager::kNeutralQuality;
        // All targets share one hero id and quality; the list entry becomes the unique id that
        // tells them apart.
        record.heroUnid = (*ids)[size_t(i)];
        record.RoleAttrType = {1};
        CreateToSort(GhostRole::Create(record), heroList[size_t(i)], PointOf(&SceneConfig::neutralList, i));
    }
}

}  // namespace Corvane
