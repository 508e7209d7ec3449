#pragma once
// ZEL_IOSUtils, formation and roles: the members scripts reach through the facade, forwarding to
// ArrayArmyManager and RoleManager, and the slot search the role members share. A manager that is
// gone (destroyed for the rest of the run) is an error naming the member and the manager.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/lua/LuaFunction.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Corvane {
class HeroPlayer;
class RoleBaseData;
class TeamData;
}  // namespace Corvane

namespace Corvane::ZEL_IOSUtils {

// The slot search (not bound for scripts): for slot 0..5 in turn, the current team's slot, then
// the hostile team's, then the neutral team's; the first live entry whose Id is uid, else null.
HeroPlayer* ZEL_GetHeroPlayer(int64_t uid);

// ---- formation set-up (ArrayArmyManager) ----

// Role ids of the set-up's slots, 0 for an empty one: every team of the type (six each), the shown
// team's attackers, the shown team's defenders.
std::vector<int64_t> ZEL_AllAtkPlayers();
std::vector<int64_t> ZEL_AtkPlayers();
std::vector<int64_t> ZEL_DefPlayers();
// Write-only property: the team being edited.
void ZEL_HeroIndex(int32_t index);
bool ZEL_IsCompleteFormation();
void ZEL_Clear(bool all);
// teams, defaultAtk and fixedAtkIds may be absent; defaultAtk's role records join the roster.
void ZEL_OpenArray(bool forbattle, int32_t type, const std::vector<TeamData>* teams, int32_t index,
                   const TeamData* defaultAtk, std::optional<std::vector<int64_t>> fixedAtkIds);
void ZEL_RegisterDefClick(Engine::LuaFunction callback);
void ZEL_RegisterHeroChange(Engine::LuaFunction callback);
// One function for every formation core.
void ZEL_RegisterHaloChange(Engine::LuaFunction callback);
void ZEL_SwapTeam(const std::vector<int32_t>& args);
void ZEL_ReturnHome();
// The press event's payload: true a press, false a release.
void ZEL_OnPress(bool state);
void ZEL_OnDragUp();
void ZEL_CreateDeviceToArray(int64_t uid, int32_t index);
void ZEL_CreatePlayerToArray(int64_t uid, int32_t index);
void ZEL_CreatePlayersToArray(const std::vector<int64_t>& uids);
void ZEL_CreatePlayerToArrayIndex(int64_t uid, int32_t index);
void ZEL_ClearArrayPlayer(int32_t index, int64_t uid);

// ---- roles (RoleManager, HeroPlayer) ----

// The six slots of the running battle's teams: each role's Id, or its config id (the *Ids
// members); 0 for an empty slot.
std::vector<int64_t> ZEL_CurrTeam();
std::vector<int32_t> ZEL_CurrTeamIds();
std::vector<int64_t> ZEL_CurrHostileTeam();
std::vector<int32_t> ZEL_CurrHostileTeamIds();
std::vector<int64_t> ZEL_CurrNeutralTeam();
// Every hostile slot holding uid gets the buff.
void ZEL_SetGuildBossAddBuff(int64_t uid, int32_t buffCount);
void ZEL_AddRoles(const std::vector<RoleBaseData>& args);
void ZEL_RemoveRoles(const std::vector<int64_t>& args);
void ZEL_AddLeaseRoles(const std::vector<RoleBaseData>& args);
void ZEL_AddTempRoles(const std::vector<RoleBaseData>& args);
void ZEL_RemoveTempRoles();
void ZEL_InitRoles(const TeamData& data);
Engine::GameObject* ZEL_CreateHeroEntity(int32_t modelid, Engine::GameObject* go, Engine::Vector3 Pos,
                                         Engine::GameObject* target, int32_t quality, bool forward,
                                         bool activeExclusive);
void ZEL_DestroyHeroEntity(Engine::GameObject* go);
void ZEL_UpdateRoleInfo(int64_t uid, int32_t quality, int32_t lv, int32_t exclusiveLv);
int32_t ZEL_IsUpArray(int64_t uid);
void ZEL_PlayAnim(Engine::GameObject* go, const std::string& name, bool loop, bool autoIdle);
void ZEL_PlaySkillAnim(Engine::GameObject* go, int32_t id, bool loop);
// The transform of the role view registered for that player id, or null.
Engine::Transform* ZEL_GetEntity(int64_t uid);
// The role found by the slot search gets the change, with the role's clamps and its event;
// nothing when no role is found.
void ZEL_UpdateAttr(int64_t uid, int32_t type, int32_t value);
// A copy of the found role's current attribute row (indexed by attribute type), or none: scripts
// change attributes only through ZEL_UpdateAttr.
std::optional<std::vector<int32_t>> ZEL_GetAttr(int64_t uid);
// True when no role is found or the found role is dead.
bool ZEL_RoleIsDie(int64_t uid);

}  // namespace Corvane::ZEL_IOSUtils
