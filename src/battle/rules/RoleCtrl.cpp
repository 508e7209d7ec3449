/*
 * Keeps the battle's roles by side: slot arrays for the formation, maps by id for the registry,
 * and a combat-typed twin of each map. Roles enter through AddBattleRole, which subscribes to
 * their events and queues new ids; a death event queues the role for removal. Update drains both
 * queues before it steps the roles, so ordinary arrivals and deaths don't change the maps in the
 * middle of a walk. Big-skill, hurt, kill and death events come back here and are passed to the
 * registered roles under one recursive lock. Dispose releases the registered, queued and retired
 * roles.
 */
#include "battle/rules/RoleCtrl.h"

#include "battle/BattleType.h"
#include "battle/GameCtrl.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/IRoleTurn.h"
#include "framework/config/SceneConfigMap.h"
#include "framework/core/EventManager.h"

namespace Corvane {

namespace {

// Passive trigger kinds the registry fires.
constexpr int32_t kTrigBeginBattle = 1;
constexpr int32_t kTrigOneDeath = 10;
constexpr int32_t kTrigOneKill = 13;
constexpr int32_t kTrigOneHurt = 20;

using Lock = std::lock_guard<std::recursive_mutex>;

// Walks a map by place, so that entries added, replaced or removed by the call are seen as
// they are when reached; the role is held for its call.
template <class F>
void Walk(RoleCtrl::RoleMap& map, F& f) {
    for (std::size_t place = 0; place < map.PlaceCount(); ++place) {
        const auto* entry = map.At(place);
        if (!entry || !entry->value) continue;
        const RoleCtrl::Role role = entry->value;
        f(*role);
    }
}

}  // namespace

RoleCtrl::RoleCtrl(GameCtrl& ctrl) { Ctrl = &ctrl; }

RoleCtrl::~RoleCtrl() { Dispose(); }

BattleCtrl* RoleCtrl::Rules() const { return BattleCtrl::Of(Ctrl); }

// In a Simulate battle the registry listens for deaths alone and skips the settlement check on
// removal. Without a battle controller this is false, and the full set of listeners is attached.
bool RoleCtrl::IsIdle() const {
    return Ctrl && Ctrl->BattleCtrl && Ctrl->BattleCtrl->GetBattleType() == int32_t(BattleType::Simulate);
}

RoleCtrl::Slots* RoleCtrl::SlotsOf(CampType camp) {
    switch (camp) {
        case CampType::Atk: return &CurrTeam;
        case CampType::Def: return &CurrHostileTeam;
        case CampType::Neutral: return &CurrNeutralTeam;
    }
    return nullptr;
}

RoleCtrl::RoleMap* RoleCtrl::MapOf(CampType camp) {
    switch (camp) {
        case CampType::Atk: return &CurrTeamIndex;
        case CampType::Def: return &CurrHostileTeamIndex;
        case CampType::Neutral: return &CurrNeutralTeamIndex;
    }
    return nullptr;
}

// Casting const away changes nothing here, as the other overload just picks the address of a
// member; it keeps the choice of map in one switch.
const RoleCtrl::RoleMap* RoleCtrl::MapOf(CampType camp) const {
    return const_cast<RoleCtrl*>(this)->MapOf(camp);
}

int32_t RoleCtrl::GetHeroBattlePoint(CampType camp) const {
    // Neutral roles have no place to look up, so they get -1, the same answer as when no free slot
    // is found.
    const Slots* slots = camp == CampType::Atk ? &CurrTeam : camp == CampType::Def ? &CurrHostileTeam : nullptr;
    if (!slots) return -1;
    for (int32_t i = 0; i < kSlotCount - 1; ++i)
        if (!(*slots)[std::size_t(i)]) return i;
    return -1;
}

// The slot is filled at once, while a new id reaches the map in the next Update. Until then the
// role stands in its slot without being in the registry.
void RoleCtrl::AddBattleRole(const Role& role, int32_t index) {
    if (!role) return;
    if (index < 0 || index >= kSlotCount)
        throw BattleError("RoleCtrl.AddBattleRole: slot " + std::to_string(index) + " is outside 0..5");
    if (Slots* slots = SlotsOf(role->camp)) (*slots)[std::size_t(index)] = role;
    AddBattleRole(role);
}

// A new id waits in addTempList for the next Update. An id already in its side's map takes over
// that entry at once.
void RoleCtrl::AddBattleRole(const Role& role) {
    if (!role) return;
    {
        Lock guard(m_lockObject);
        RoleMap* map = MapOf(role->camp);
        if (map && map->ContainsKey(role->Id)) {
            // The copy keeps the old role alive while MapSet overwrites its entry. Its listeners
            // come off first, so its later events don't reach the registry, and it stays in
            // retired_ until Dispose.
            Role old = *map->Find(role->Id);
            if (old && old != role) {
                RemoveRoleEvent(*old);
                retired_.push_back(old);
            }
            MapSet(role);
        } else {
            addTempList.push_back(role);
        }
    }
    role->AddEventListener(B_EventType::BATTLE_ONDIED, HeroPlayer::CallbackT::Bind<&RoleCtrl::OnRoleDead>(this));
    if (!IsIdle()) {
        role->AddEventListener(B_EventType::MOVE_DEST, HeroPlayer::Callback::Bind<&RoleCtrl::OnMoveDest>(this));
        role->AddEventListener(B_EventType::USE_BIGSKILL,
                               HeroPlayer::CallbackT::Bind<&RoleCtrl::OnUseBigskill>(this));
        role->AddEventListener(B_EventType::USED_BIGSKILL,
                               HeroPlayer::CallbackT::Bind<&RoleCtrl::OnUsedBigskill>(this));
        role->AddEventListener(B_EventType::BATTLE_ONHURT,
                               HeroPlayer::CallbackT::Bind<&RoleCtrl::OnBattleEventHurt>(this));
        role->AddEventListener(B_EventType::BATTLE_ONKILL,
                               HeroPlayer::CallbackT::Bind<&RoleCtrl::OnBattleEventKill>(this));
        role->AddEventListener(B_EventType::BATTLE_ONDEATH,
                               HeroPlayer::CallbackT::Bind<&RoleCtrl::OnBattleEventDeath>(this));
        // Only a shown battle passes attribute changes on; headless, a role then builds no change
        // payload at all (its attributes change many times a frame).
        if (Ctrl && Ctrl->IsPlay)
            role->AddEventListener(B_EventType::BATTLE_ONATTRCHANGED,
                                   HeroPlayer::CallbackT::Bind<&RoleCtrl::OnBattleAttrChanged>(this));
    }
    if (Ctrl && Ctrl->IsPlay) EventManager::Notify(B_EventType::BATTLE_NEW_ROLE, std::any(role));
}

// The counterpart of the subscriptions in AddBattleRole: a listener added there needs its line
// here, since each callback holds a plain pointer to this registry. It also names the listeners
// that a Simulate or headless battle didn't attach.
void RoleCtrl::RemoveRoleEvent(HeroPlayer& role) {
    role.RemoveEventListener(B_EventType::BATTLE_ONDIED, HeroPlayer::CallbackT::Bind<&RoleCtrl::OnRoleDead>(this));
    role.RemoveEventListener(B_EventType::MOVE_DEST, HeroPlayer::Callback::Bind<&RoleCtrl::OnMoveDest>(this));
    role.RemoveEventListener(B_EventType::USE_BIGSKILL, HeroPlayer::CallbackT::Bind<&RoleCtrl::OnUseBigskill>(this));
    role.RemoveEventListener(B_EventType::USED_BIGSKILL,
                             HeroPlayer::CallbackT::Bind<&RoleCtrl::OnUsedBigskill>(this));
    role.RemoveEventListener(B_EventType::BATTLE_ONHURT,
                             HeroPlayer::CallbackT::Bind<&RoleCtrl::OnBattleEventHurt>(this));
    role.RemoveEventListener(B_EventType::BATTLE_ONKILL,
                             HeroPlayer::CallbackT::Bind<&RoleCtrl::OnBattleEventKill>(this));
    role.RemoveEventListener(B_EventType::BATTLE_ONDEATH,
                             HeroPlayer::CallbackT::Bind<&RoleCtrl::OnBattleEventDeath>(this));
    role.RemoveEventListener(B_EventType::BATTLE_ONATTRCHANGED,
                             HeroPlayer::CallbackT::Bind<&RoleCtrl::OnBattleAttrChanged>(this));
}

CombatRoleMap* RoleCtrl::CombatMapOf(CampType camp) {
    switch (camp) {
        case CampType::Atk: return &combatAtk_;
        case CampType::Def: return &combatDef_;
        case CampType::Neutral: return &combatNeutral_;
    }
    return nullptr;
}

// Code that changes a role map has two duties, met here and in MapSet and MapRemove: raise
// mapsChanged_, or AnyHearer answers from old counts, and make the same change in the combat map,
// or hit resolution sees other roles than the registry.
void RoleCtrl::MapAdd(const Role& role) {
    mapsChanged_.store(true, std::memory_order_release);
    RoleMap* map = MapOf(role->camp);
    if (!map) return;
    map->Add(role->Id, role);
    if (CombatRoleMap* combat = CombatMapOf(role->camp)) combat->Add(role->Id, std::dynamic_pointer_cast<ICombatRole>(role));
}

void RoleCtrl::MapSet(const Role& role) {
    mapsChanged_.store(true, std::memory_order_release);
    RoleMap* map = MapOf(role->camp);
    if (!map) return;
    map->Set(role->Id, role);
    if (CombatRoleMap* combat = CombatMapOf(role->camp)) combat->Set(role->Id, std::dynamic_pointer_cast<ICombatRole>(role));
}

void RoleCtrl::MapRemove(const Role& role) {
    mapsChanged_.store(true, std::memory_order_release);
    RoleMap* map = MapOf(role->camp);
    if (!map) return;
    const Role* found = map->Find(role->Id);
    // The entry must still be this very role. If role 7 dies and a new role 7 replaces it before
    // the removal is processed, removing by id alone would drop the newcomer.
    if (!found || *found != role) return;
    map->Remove(role->Id);
    if (CombatRoleMap* combat = CombatMapOf(role->camp)) combat->Remove(role->Id);
}

// Puts the slotted attackers back on their formation points, facing right; nothing happens before
// a scene is chosen.
void RoleCtrl::Reposition() {
    BattleCtrl* rules = Rules();
    if (!rules || !rules->sceneConfig) return;
    for (std::size_t i = 0; i < CurrTeam.size(); ++i)
        if (const Role role = CurrTeam[i]) role->Transform(rules->sceneConfig->leftarryList[i], LVector3::right);
}

// Attackers, then defenders, then neutrals. This order also fixes the order of any random draws
// taken by the roles' steps, so changing it changes the course of a battle.
template <class F>
void RoleCtrl::EachRole(F&& f) {
    Walk(CurrTeamIndex, f);
    Walk(CurrHostileTeamIndex, f);
    Walk(CurrNeutralTeamIndex, f);
}

// Only the attackers' map is checked for automatic casts. A cast that raises USE_BIGSKILL on this
// thread enters OnUseBigskill, which locks again, so the mutex has to be recursive.
void RoleCtrl::CheckBigSkill() {
    Lock guard(m_lockObject);
    const IRoleTurn& turn = IRoleTurn::Get();
    auto f = [&turn](HeroPlayer& role) {
        if (turn.CheckBigSkill(role)) turn.UseBigSkill(role, false);
    };
    Walk(CurrTeamIndex, f);
}

void RoleCtrl::Update(LFloat dt) {
    Lock guard(m_lockObject);
    // Taken out first: a role queued by a listener of this step waits for the next one.
    std::vector<Role> adds = std::move(addTempList);
    addTempList.clear();
    // Additions go before removals: a role that died while still queued is added and taken out in
    // the same step. The other way round, its removal would find nothing and the dead role would
    // stay in the map.
    for (const Role& role : adds) {
        tempRole = role;
        MapAdd(role);
    }
    std::vector<Role> removes = std::move(removeTempList);
    removeTempList.clear();
    for (const Role& role : removes) {
        tempRole = role;
        MapRemove(role);
        // The role is kept and not disposed here; Dispose releases it with the other retired ones.
        retired_.push_back(role);
        if (Ctrl && Ctrl->IsPlay) EventManager::Notify(B_EventType::BATTLE_ONDIED, std::any(role));
        // Settlement is checked after the role has left the map. With two deaths in one step, the
        // first check still finds the second role registered, and the check for the second finds
        // both gone.
        if (!IsIdle() && Ctrl && Ctrl->BattleCtrl) Ctrl->BattleCtrl->CheckComplete(role.get());
    }
    tempRole = nullptr;
    EachRole([dt](HeroPlayer& role) { role.Update(dt); });
}

void RoleCtrl::LateUpdate() {
    Lock guard(m_lockObject);
    EachRole([](HeroPlayer& role) { role.LateUpdate(); });
}

// The role leaves its slot now but stays in the map until the next Update, so a walk in progress
// keeps its entry.
void RoleCtrl::OnRoleDead(const std::any& payload) {
    const auto* role = std::any_cast<std::shared_ptr<HeroPlayer>>(&payload);
    if (!role || !*role) return;
    Lock guard(m_lockObject);
    removeTempList.push_back(*role);
    const int32_t index = (*role)->Index;
    if (index <= 5 && index >= 0) {
        if (Slots* slots = SlotsOf((*role)->camp)) {
            // Index alone doesn't prove that the role holds the slot: a defender of a later wave
            // can carry index 2 without a slot while another role stands in slot 2. Only the
            // holder's own death empties it.
            if ((*slots)[std::size_t(index)] == *role) (*slots)[std::size_t(index)] = nullptr;
        }
    }
}

// Starts the fight once the slotted attackers and defenders have arrived; empty slots don't hold
// it up, and neutrals aren't waited for. After that AutoFight is on and further arrivals return at
// once.
void RoleCtrl::OnMoveDest() {
    BattleCtrl* rules = Rules();
    if (!rules || rules->AutoFight()) return;
    for (std::size_t i = 0; i < CurrTeam.size(); ++i) {
        if (CurrTeam[i] && !CurrTeam[i]->isToDest()) return;
        if (CurrHostileTeam[i] && !CurrHostileTeam[i]->isToDest()) return;
    }
    // Begin-battle passives run slot by slot, and within a slot attacker, defender, neutral. Draws
    // they take from the battle's generator follow this order.
    for (std::size_t i = 0; i < CurrTeam.size(); ++i) {
        for (Slots* slots : {&CurrTeam, &CurrHostileTeam, &CurrNeutralTeam}) {
            if (const Role role = (*slots)[i]) role->ExcutePassiveTrig(kTrigBeginBattle);
        }
    }
    rules->SetAutoFight(true);
    if (Ctrl && Ctrl->IsPlay) EventManager::Notify(B_EventType::MOVE_DEST);
}

// Tells the registered roles, the caster included, then the rules controller, and last the
// listeners of a shown battle. A payload that isn't an int64_t id is ignored.
void RoleCtrl::OnUseBigskill(const std::any& payload) {
    const auto* id = std::any_cast<int64_t>(&payload);
    if (!id) return;
    Lock guard(m_lockObject);
    const IRoleTurn& turn = IRoleTurn::Get();
    const int64_t caster = *id;
    EachRole([&turn, caster](HeroPlayer& role) { turn.OneUseBigskill(role, caster); });
    if (BattleCtrl* rules = Rules()) rules->OneUseBigskill(caster);
    if (Ctrl && Ctrl->IsPlay) EventManager::Notify(B_EventType::USE_BIGSKILL, payload);
}

// The end of a big skill takes the same path in the same order as its start.
void RoleCtrl::OnUsedBigskill(const std::any& payload) {
    const auto* id = std::any_cast<int64_t>(&payload);
    if (!id) return;
    Lock guard(m_lockObject);
    const IRoleTurn& turn = IRoleTurn::Get();
    const int64_t caster = *id;
    EachRole([&turn, caster](HeroPlayer& role) { turn.OneUsedBigskill(role, caster); });
    if (BattleCtrl* rules = Rules()) rules->OneUsedBigskill(caster);
    if (Ctrl && Ctrl->IsPlay) EventManager::Notify(B_EventType::USED_BIGSKILL, payload);
}

void RoleCtrl::OnBattleAttrChanged(const std::any& change) {
    if (Ctrl && Ctrl->IsPlay) EventManager::Notify(B_EventType::BATTLE_ONATTRCHANGED, change);
}

// Answers from cached counts, without the lock, while neither the maps nor the passive epoch have
// changed. The counts rest on passiveMap, as the default Hears does; a bound turn may decide
// otherwise, so with one the answer is always yes.
bool RoleCtrl::AnyHearer(std::size_t kind) {
    if (!IRoleTurn::Defaulted()) return true;
    // Read before counting: if the epoch moves on during the count, the stored one is already out
    // of date and the next call counts again.
    const uint64_t epoch = HeroPlayer::PassiveEpoch();
    if (!mapsChanged_.load(std::memory_order_acquire) && hearersEpoch_.load(std::memory_order_acquire) == epoch)
        return hearers_[kind].load(std::memory_order_relaxed) != 0;
    Lock guard(m_lockObject);
    mapsChanged_.store(false, std::memory_order_relaxed);
    std::array<int32_t, 3> counts{};
    for (RoleMap* map : {&CurrTeamIndex, &CurrHostileTeamIndex, &CurrNeutralTeamIndex}) {
        for (std::size_t place = 0; place < map->PlaceCount(); ++place) {
            const auto* entry = map->At(place);
            if (!entry || !entry->value) continue;
            const auto& passives = entry->value->passiveMap;
            // Each test adds 0 or 1, so these are numbers of roles. Two roles with a hurt passive
            // and one with a kill passive give 2, 1, 0, and death broadcasts then stop before
            // taking the lock.
            counts[0] += passives.ContainsKey(kTrigOneHurt);
            counts[1] += passives.ContainsKey(kTrigOneKill);
            counts[2] += passives.ContainsKey(kTrigOneDeath);
        }
    }
    for (std::size_t i = 0; i < counts.size(); ++i) hearers_[i].store(counts[i], std::memory_order_relaxed);
    // Stored after the counts with release order, so a thread that reads this epoch on the short
    // path also sees the counts belonging to it.
    hearersEpoch_.store(epoch, std::memory_order_release);
    return counts[kind] != 0;
}

// trig and kind must name the same event: kind is the place AnyHearer counts that trigger in, 0
// for hurt, 1 for kill, 2 for death. A mismatched pair would let the wrong count silence the
// broadcast.
void RoleCtrl::Broadcast(int32_t trig, std::size_t kind, const std::any& hit) {
    if (!AnyHearer(kind)) return;
    Lock guard(m_lockObject);
    const IRoleTurn& turn = IRoleTurn::Get();
    // Every hurt is broadcast and few roles answer one: the others are passed over by place,
    // neither held nor called.
    for (RoleMap* map : {&CurrTeamIndex, &CurrHostileTeamIndex, &CurrNeutralTeamIndex}) {
        for (std::size_t place = 0; place < map->PlaceCount(); ++place) {
            const auto* entry = map->At(place);
            if (!entry || !entry->value || !turn.Hears(*entry->value, trig)) continue;
            const Role role = entry->value;
            turn.ExcutePassiveTrig(*role, trig, hit);
        }
    }
}

void RoleCtrl::OnBattleEventHurt(const std::any& hit) { Broadcast(kTrigOneHurt, 0, hit); }
void RoleCtrl::OnBattleEventKill(const std::any& hit) { Broadcast(kTrigOneKill, 1, hit); }
void RoleCtrl::OnBattleEventDeath(const std::any& hit) { Broadcast(kTrigOneDeath, 2, hit); }

// Empties the maps, slots and queues first, then disposes registered, queued, dying and retired
// roles in turn. A role that died since the last Update is in both its map and the removal queue,
// so its listeners are removed and Dispose is called on it twice.
void RoleCtrl::Dispose() {
    Lock guard(m_lockObject);
    // Taken out of the registry before any role is disposed: a role's disposal may raise events.
    std::vector<Role> roles;
    for (RoleMap* map : {&CurrTeamIndex, &CurrHostileTeamIndex, &CurrNeutralTeamIndex}) {
        for (const auto& e : *map)
            if (e.value) roles.push_back(e.value);
        map->Clear();
    }
    mapsChanged_.store(true, std::memory_order_release);
    for (CombatRoleMap* map : {&combatAtk_, &combatDef_, &combatNeutral_}) map->Clear();
    for (Slots* slots : {&CurrTeam, &CurrHostileTeam, &CurrNeutralTeam}) slots->fill(nullptr);
    tempRole = nullptr;
    std::vector<Role> adds = std::move(addTempList);
    std::vector<Role> removes = std::move(removeTempList);
    std::vector<Role> retired = std::move(retired_);
    addTempList.clear();
    removeTempList.clear();
    retired_.clear();
    for (const Role& role : roles) {
        // Listeners come off before the role's disposal, so events it raises then no longer reach
        // this registry.
        RemoveRoleEvent(*role);
        role->Dispose();
    }
    for (auto it = adds.rbegin(); it != adds.rend(); ++it) {
        RemoveRoleEvent(**it);
        (*it)->Dispose();
    }
    for (auto it = removes.rbegin(); it != removes.rend(); ++it) {
        RemoveRoleEvent(**it);
        (*it)->Dispose();
    }
    for (const Role& role : retired) {
        RemoveRoleEvent(*role);
        role->Dispose();
    }
}

}  // namespace Corvane
