/*
 * Carries out the battle and drop calls of the script facade by passing them to BattleManager and
 * DropManager. The manager is looked up afresh in each forwarding call and never kept, so a
 * missing one turns into an exception that names the member. Calls that set up or enter a battle,
 * or use a skill, also run inside RecordArgs::Named with the member's name. The two big skill
 * functions take another path: they find a role through ZEL_GetHeroPlayer and act on it directly.
 */
#include "script_bridge/FacadeBattle.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "battle/BattleDataInfo.h"
#include "battle/roles/HeroPlayer.h"
#include "battle_view/BattleManager.h"
#include "battle_view/DropManager.h"
#include "script_bridge/BattleRecordArgs.h"
#include "script_bridge/FacadeRoles.h"

namespace Corvane::ZEL_IOSUtils {

namespace {

// The manager singleton, or an error naming the member and the manager.
template <class Manager>
Manager& Target(const char* member, const char* managerName) {
    // The message joins both names, for example "ZEL_OnPause: no BattleManager". The reference is
    // meant for the current call only, because the instance can be gone by the next one.
    Manager* manager = Manager::Instance();
    if (manager == nullptr) throw std::runtime_error(std::string(member) + ": no " + managerName);
    return *manager;
}
BattleManager& Battles(const char* member) { return Target<BattleManager>(member, "BattleManager"); }
DropManager& Drops(const char* member) { return Target<DropManager>(member, "DropManager"); }

}  // namespace

bool ZEL_AutoSkill() { return Battles("ZEL_AutoSkill").AutoSkill(); }
void ZEL_AutoSkill(bool value) { Battles("ZEL_AutoSkill").SetAutoSkill(value); }
float ZEL_PlayTimeCount() { return Battles("ZEL_PlayTimeCount").PlayTimeCount(); }
// This flag and showHp below are written straight into public fields, while the other setters go
// through a method of the manager.
void ZEL_ShowBattleTips(bool value) { Battles("ZEL_ShowBattleTips").showBattleTips = value; }
void ZEL_ShowHp(bool value) { Battles("ZEL_ShowHp").showHp = value; }
void ZEL_ChapterId(int32_t value) { Battles("ZEL_ChapterId").SetChapterId(value); }
void ZEL_SetSpeed(float value) { Battles("ZEL_SetSpeed").SetSpeed(value); }
void ZEL_OnPause(bool state) { Battles("ZEL_OnPause").OnPause(state); }

void ZEL_InitFormation(int32_t type, int32_t index, int64_t uid) {
    // The lookup stands outside Named because its own error already starts with the member name.
    BattleManager& battles = Battles("ZEL_InitFormation");
    RecordArgs::Named("ZEL_InitFormation", [&] { battles.InitFormation(type, index, uid); });
}
void ZEL_InitDefFormation(int32_t type, int32_t index, int64_t uid) {
    BattleManager& battles = Battles("ZEL_InitDefFormation");
    RecordArgs::Named("ZEL_InitDefFormation", [&] { battles.InitDefFormation(type, index, uid); });
}

void ZEL_EnterBattle(std::shared_ptr<BattleDataInfo> datainfo) {
    // The record is checked before the manager, so nil gives invalid_argument even when there is
    // no BattleManager either.
    if (!datainfo) throw std::invalid_argument("ZEL_EnterBattle: datainfo is nil");
    BattleManager& battles = Battles("ZEL_EnterBattle");
    // The record is moved on inside the lambda, so datainfo must not be read after this line.
    RecordArgs::Named("ZEL_EnterBattle", [&] { battles.EnterBattle(std::move(datainfo)); });
}
void ZEL_EnterBattle(int32_t id, int32_t quality, int32_t lv, int32_t heroExclusiveLv) {
    BattleManager& battles = Battles("ZEL_EnterBattle");
    RecordArgs::Named("ZEL_EnterBattle", [&] { battles.EnterBattle(id, quality, lv, heroExclusiveLv); });
}

bool ZEL_CheckBigSkill(int64_t uid) {
    // The search returns null both for an unknown uid and for a missing RoleManager, so either
    // case answers false here instead of raising an error.
    HeroPlayer* role = ZEL_GetHeroPlayer(uid);
    if (role == nullptr) return false;
    // CheckSkill returns what it found as a pointer; only whether it is null reaches the script.
    return RecordArgs::Named("ZEL_CheckBigSkill", [&] { return role->CheckSkill(role->bigSkill(), nullptr) != nullptr; });
}
void ZEL_UseBigSkill(int64_t uid) {
    // As in ZEL_CheckBigSkill, no role is no error: the call ends quietly and the script gets no
    // result that would tell it so.
    HeroPlayer* role = ZEL_GetHeroPlayer(uid);
    if (role == nullptr) return;
    RecordArgs::Named("ZEL_UseBigSkill", [&] { role->UseSkill(role->bigSkill(), true); });
}

// The nine battle callbacks share this form: the function comes in by value and is moved on to the
// manager. If the lookup throws, nothing has been registered and the parameter releases the
// function.
void ZEL_RegisterUpdateHero(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterUpdateHero").RegistUpdateHero(std::move(callback));
}
void ZEL_RegisterCheckBattle(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterCheckBattle").RegistCheckBattle(std::move(callback));
}
void ZEL_RegisterAfterBattle(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterAfterBattle").RegistAfterBattle(std::move(callback));
}
void ZEL_RegisterBattleOver(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterBattleOver").RegistBattleOver(std::move(callback));
}
void ZEL_RegisterNewRound(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterNewRound").RegistNewRound(std::move(callback));
}
void ZEL_RegisterUseBigSkill(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterUseBigSkill").RegistUseBigSkill(std::move(callback));
}
void ZEL_RegisterMoveDest(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterMoveDest").RegistMoveDest(std::move(callback));
}
void ZEL_RegisterOneMonsterDied(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterOneMonsterDied").RegistOneMonsterDied(std::move(callback));
}
void ZEL_RegisterRoleAttrChanged(Engine::LuaFunction callback) {
    Battles("ZEL_RegisterRoleAttrChanged").RegistRoleAttrChanged(std::move(callback));
}

// ui is a reference, so the address passed on is never null; the callback is moved as in the
// battle registrations.
void ZEL_RegisterDrop(Engine::Transform& ui, Engine::LuaFunction func) {
    Drops("ZEL_RegisterDrop").Regist(&ui, std::move(func));
}
void ZEL_UnRegisterDrop() { Drops("ZEL_UnRegisterDrop").UnRegist(); }

}  // namespace Corvane::ZEL_IOSUtils
