/*
 * Carries out the formation and role calls of the script facade. Formation calls go to
 * ArrayArmyManager and role calls to RoleManager, both fetched per call through helpers that throw
 * when the instance is missing. Team getters flatten slots into plain id lists for scripts.
 * Members that act on one role by uid mostly use ZEL_GetHeroPlayer, which reports a missing
 * manager as null, so some of them call Roles first just to get the error.
 */
#include "script_bridge/FacadeRoles.h"

#include <any>
#include <stdexcept>
#include <string>

#include "battle/TeamData.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle_view/ArrayArmyManager.h"
#include "battle_view/RoleManager.h"

namespace Corvane::ZEL_IOSUtils {

namespace {

// The manager the member forwards to; an error naming both once it is gone.
ArrayArmyManager& Formation(const char* member) {
    // Fetched on each call and not stored, so a manager that has been destroyed is noticed here
    // rather than used through an old pointer.
    ArrayArmyManager* formation = ArrayArmyManager::Instance();
    if (formation == nullptr) throw std::runtime_error(std::string(member) + ": no ArrayArmyManager");
    return *formation;
}

RoleManager& Roles(const char* member) {
    RoleManager* roles = RoleManager::Instance();
    if (roles == nullptr) throw std::runtime_error(std::string(member) + ": no RoleManager");
    return *roles;
}

// Works for any sized range of pointer-like roles with an Id. Empty slots are kept as 0 so that
// positions survive: a role 7, an empty slot and a role 9 give 7, 0, 9.
template <class Slots>
std::vector<int64_t> SlotIds(const Slots& slots) {
    std::vector<int64_t> ids;
    ids.reserve(slots.size());
    for (const auto& role : slots) ids.push_back(role ? role->Id : 0);
    return ids;
}

// The same layout as SlotIds, so entry n of both lists describes the same slot; only the number
// taken from the role differs.
std::vector<int32_t> SlotConfigIds(const RoleManager::TeamSlots& slots) {
    std::vector<int32_t> ids;
    ids.reserve(slots.size());
    for (const auto& role : slots) ids.push_back(role ? role->Cid() : 0);
    return ids;
}

}  // namespace

// Slots form the outer loop and teams the inner one, which decides between duplicates: with the
// same uid in hostile slot 0 and current slot 3, the hostile role is returned. The slot keeps
// ownership, so the pointer is for immediate use and should not be stored.
HeroPlayer* ZEL_GetHeroPlayer(int64_t uid) {
    RoleManager* roles = RoleManager::Instance();
    // No manager counts as no role here. Callers that must tell the two apart call Roles before
    // searching.
    if (roles == nullptr) return nullptr;
    const RoleManager::TeamSlots* teams[] = {&roles->CurrTeam, &roles->CurrHostileTeam, &roles->CurrNeutralTeam};
    for (int32_t slot = 0; slot < RoleManager::kSlots; ++slot) {
        for (const RoleManager::TeamSlots* team : teams) {
            const auto& role = (*team)[size_t(slot)];
            if (role && role->Id == uid) return role.get();
        }
    }
    return nullptr;
}

// ---- formation set-up ----

std::vector<int64_t> ZEL_AllAtkPlayers() { return SlotIds(Formation("ZEL_AllAtkPlayers").AllAtkPlayers()); }
std::vector<int64_t> ZEL_AtkPlayers() { return SlotIds(Formation("ZEL_AtkPlayers").AtkPlayers()); }
std::vector<int64_t> ZEL_DefPlayers() { return SlotIds(Formation("ZEL_DefPlayers").DefPlayers()); }
void ZEL_HeroIndex(int32_t index) { Formation("ZEL_HeroIndex").SetHeroIndex(index); }
bool ZEL_IsCompleteFormation() { return Formation("ZEL_IsCompleteFormation").IsCompleteFormation(); }
void ZEL_Clear(bool all) { Formation("ZEL_Clear").Clear(all); }

void ZEL_OpenArray(bool forbattle, int32_t type, const std::vector<TeamData>* teams, int32_t index,
                   const TeamData* defaultAtk, std::optional<std::vector<int64_t>> fixedAtkIds) {
    // Only the role records of defaultAtk are passed on, as a pointer into the caller's object, or
    // null when there is none. The check is needed because the member cannot be reached through a
    // null defaultAtk. The fixed ids are moved, and an absent list stays absent.
    Formation("ZEL_OpenArray")
        .OpenArray(forbattle, type, teams, index, defaultAtk ? &defaultAtk->Roles : nullptr,
                   std::move(fixedAtkIds));
}

// This and the next two registrations take the script function by value and move it to the
// manager, keeping no copy here.
void ZEL_RegisterDefClick(Engine::LuaFunction callback) {
    Formation("ZEL_RegisterDefClick").RegistDefClick(std::move(callback));
}
void ZEL_RegisterHeroChange(Engine::LuaFunction callback) {
    Formation("ZEL_RegisterHeroChange").RegistHeroChange(std::move(callback));
}
void ZEL_RegisterHaloChange(Engine::LuaFunction callback) {
    Formation("ZEL_RegisterHaloChange").RegistHaloChange(std::move(callback));
}
void ZEL_SwapTeam(const std::vector<int32_t>& args) { Formation("ZEL_SwapTeam").SwapTeam(args); }
void ZEL_ReturnHome() { Formation("ZEL_ReturnHome").ReturnHome(); }
// OnPress takes its payload as std::any. The value stored must stay a bool, since std::any hands a
// value back only under its exact type.
void ZEL_OnPress(bool state) { Formation("ZEL_OnPress").OnPress(std::any(state)); }
// The argument is fixed to true; scripts have no way to choose it.
void ZEL_OnDragUp() { Formation("ZEL_OnDragUp").OnDragUp(true); }
void ZEL_CreateDeviceToArray(int64_t uid, int32_t index) {
    Formation("ZEL_CreateDeviceToArray").CreateDeviceToArray(uid, index);
}
void ZEL_CreatePlayerToArray(int64_t uid, int32_t index) {
    Formation("ZEL_CreatePlayerToArray").CreatePlayerToArray(uid, index);
}
void ZEL_CreatePlayersToArray(const std::vector<int64_t>& uids) {
    Formation("ZEL_CreatePlayersToArray").CreatePlayersToArray(uids);
}
void ZEL_CreatePlayerToArrayIndex(int64_t uid, int32_t index) {
    Formation("ZEL_CreatePlayerToArrayIndex").CreatePlayerToArrayIndex(uid, index);
}
// Here index comes first and uid second, the reverse of the create functions above. Both are
// integers, so a swapped call would compile.
void ZEL_ClearArrayPlayer(int32_t index, int64_t uid) {
    Formation("ZEL_ClearArrayPlayer").ClearArrayPlayer(index, uid);
}

// ---- roles ----

std::vector<int64_t> ZEL_CurrTeam() { return SlotIds(Roles("ZEL_CurrTeam").CurrTeam); }
std::vector<int32_t> ZEL_CurrTeamIds() { return SlotConfigIds(Roles("ZEL_CurrTeamIds").CurrTeam); }
std::vector<int64_t> ZEL_CurrHostileTeam() { return SlotIds(Roles("ZEL_CurrHostileTeam").CurrHostileTeam); }
std::vector<int32_t> ZEL_CurrHostileTeamIds() {
    return SlotConfigIds(Roles("ZEL_CurrHostileTeamIds").CurrHostileTeam);
}
std::vector<int64_t> ZEL_CurrNeutralTeam() { return SlotIds(Roles("ZEL_CurrNeutralTeam").CurrNeutralTeam); }

void ZEL_SetGuildBossAddBuff(int64_t uid, int32_t buffCount) {
    // Walks the hostile team itself instead of calling ZEL_GetHeroPlayer, which would stop at the
    // first match and could return a role of another team. With no match nothing happens.
    for (const auto& role : Roles("ZEL_SetGuildBossAddBuff").CurrHostileTeam)
        if (role && role->Id == uid) role->SetGuildBossAddBuff(buffCount);
}

void ZEL_AddRoles(const std::vector<RoleBaseData>& args) { Roles("ZEL_AddRoles").AddRoles(args); }
void ZEL_RemoveRoles(const std::vector<int64_t>& args) { Roles("ZEL_RemoveRoles").RemoveRoles(args); }
void ZEL_AddLeaseRoles(const std::vector<RoleBaseData>& args) {
    Roles("ZEL_AddLeaseRoles").AddLeaseRoles(args);
}
void ZEL_AddTempRoles(const std::vector<RoleBaseData>& args) { Roles("ZEL_AddTempRoles").AddTempRoles(args); }
void ZEL_RemoveTempRoles() { Roles("ZEL_RemoveTempRoles").RemoveTempRoles(); }
void ZEL_InitRoles(const TeamData& data) { Roles("ZEL_InitRoles").Init(data); }

Engine::GameObject* ZEL_CreateHeroEntity(int32_t modelid, Engine::GameObject* go, Engine::Vector3 Pos,
                                         Engine::GameObject* target, int32_t quality, bool forward,
                                         bool activeExclusive) {
    return Roles("ZEL_CreateHeroEntity")
        .CreateHeroEntity(modelid, go, Pos, target, quality, forward, activeExclusive);
}
void ZEL_DestroyHeroEntity(Engine::GameObject* go) { Roles("ZEL_DestroyHeroEntity").DestroyHeroEntity(go); }
void ZEL_UpdateRoleInfo(int64_t uid, int32_t quality, int32_t lv, int32_t exclusiveLv) {
    Roles("ZEL_UpdateRoleInfo").UpdateRoleInfo(uid, quality, lv, exclusiveLv);
}
int32_t ZEL_IsUpArray(int64_t uid) { return Roles("ZEL_IsUpArray").IsUpArray(uid); }
void ZEL_PlayAnim(Engine::GameObject* go, const std::string& name, bool loop, bool autoIdle) {
    Roles("ZEL_PlayAnim").PlayAnim(go, name, loop, autoIdle);
}
void ZEL_PlaySkillAnim(Engine::GameObject* go, int32_t id, bool loop) {
    Roles("ZEL_PlaySkillAnim").PlaySkillAnim(go, id, loop);
}

Engine::Transform* ZEL_GetEntity(int64_t uid) {
    // The slot search is not used here, so this lookup does not depend on the uid standing in one
    // of the three teams.
    RoleManager& roles = Roles("ZEL_GetEntity");
    // The registry is keyed by player id: a role carrying only the id finds the view.
    return roles.GetEntity(*HeroRole::Create(uid));
}

void ZEL_UpdateAttr(int64_t uid, int32_t type, int32_t value) {
    // The result is dropped on purpose: the call is made for its exception. Without it, a missing
    // RoleManager would look like an unknown uid and the update would be skipped silently.
    Roles("ZEL_UpdateAttr");
    if (HeroPlayer* role = ZEL_GetHeroPlayer(uid)) role->UpdateAttr(type, value);
}

std::optional<std::vector<int32_t>> ZEL_GetAttr(int64_t uid) {
    Roles("ZEL_GetAttr");
    HeroPlayer* role = ZEL_GetHeroPlayer(uid);
    // No value means that no role was found, which keeps that case apart from a role whose row is
    // empty.
    if (role == nullptr) return std::nullopt;
    // The row is copied element by element, so changing the returned list does not touch the role,
    // and later changes of the role do not show in it.
    return std::vector<int32_t>(role->attributes.begin(), role->attributes.end());
}

bool ZEL_RoleIsDie(int64_t uid) {
    Roles("ZEL_RoleIsDie");
    HeroPlayer* role = ZEL_GetHeroPlayer(uid);
    // The null test must come first, as it guards the call to IsDie. An unknown uid therefore
    // counts as dead, while a missing manager has already raised an error above.
    return role == nullptr || role->IsDie();
}

}  // namespace Corvane::ZEL_IOSUtils
