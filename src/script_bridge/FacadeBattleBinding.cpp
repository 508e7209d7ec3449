/*
 * Binds the battle and drop functions of FacadeBattle to Lua as static members of "ZEL_IOSUtils".
 * The entries are lambdas that hold no state: their parameter types say what is read from Lua, and
 * their bodies forward to the function of the same name. Manager lookup and error texts stay in
 * FacadeBattle, so a change of behaviour belongs there and a change of signature in both places.
 */
#include "battle/BattleDataInfo.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "script_bridge/BattleRecordArgs.h"
#include "script_bridge/FacadeBattle.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::ScriptFacade {

// The lambdas also settle overloads. ZEL_AutoSkill and ZEL_EnterBattle each name two C++
// functions, so the bare name could not be passed as one function; the call inside each lambda
// picks the right one by its arguments.
void RegisterBattleFacade(Engine::LuaState& state) {
    namespace Z = ZEL_IOSUtils;
    using Engine::LuaFunction;
    // Properties follow the accessors that exist: ZEL_AutoSkill can be read and written,
    // ZEL_PlayTimeCount only read, and the tips, health and chapter members only written.
    // ZEL_EnterBattle is registered twice under one name, once for a battle record and once for
    // four integers. Callbacks arrive by value and are moved at each step.
    state.BeginStaticClass("ZEL_IOSUtils")
        // Battle.
        .StaticProperty(
            "ZEL_AutoSkill", [] { return Z::ZEL_AutoSkill(); }, [](bool value) { Z::ZEL_AutoSkill(value); })
        .StaticReadOnly("ZEL_PlayTimeCount", [] { return Z::ZEL_PlayTimeCount(); })
        .StaticWriteOnly("ZEL_ShowBattleTips", [](bool value) { Z::ZEL_ShowBattleTips(value); })
        .StaticWriteOnly("ZEL_ShowHp", [](bool value) { Z::ZEL_ShowHp(value); })
        .StaticWriteOnly("ZEL_ChapterId", [](int32_t value) { Z::ZEL_ChapterId(value); })
        .Function("ZEL_SetSpeed", [](float value) { Z::ZEL_SetSpeed(value); })
        .Function("ZEL_OnPause", [](bool state) { Z::ZEL_OnPause(state); })
        .Function("ZEL_InitFormation",
                  [](int32_t type, int32_t index, int64_t uid) { Z::ZEL_InitFormation(type, index, uid); })
        .Function("ZEL_InitDefFormation",
                  [](int32_t type, int32_t index, int64_t uid) { Z::ZEL_InitDefFormation(type, index, uid); })
        .Function("ZEL_EnterBattle",
                  [](RecordArgs::Shared<BattleDataInfo> datainfo) { Z::ZEL_EnterBattle(std::move(datainfo.object)); })
        .Function("ZEL_EnterBattle",
                  [](int32_t id, int32_t quality, int32_t lv, int32_t heroExclusiveLv) {
                      // All four parameters are int32_t, so swapping two of them would still
                      // compile. The order must match ZEL_EnterBattle exactly.
                      Z::ZEL_EnterBattle(id, quality, lv, heroExclusiveLv);
                  })
        .Function("ZEL_CheckBigSkill", [](int64_t uid) { return Z::ZEL_CheckBigSkill(uid); })
        .Function("ZEL_UseBigSkill", [](int64_t uid) { Z::ZEL_UseBigSkill(uid); })
        .Function("ZEL_RegisterUpdateHero", [](LuaFunction f) { Z::ZEL_RegisterUpdateHero(std::move(f)); })
        .Function("ZEL_RegisterCheckBattle", [](LuaFunction f) { Z::ZEL_RegisterCheckBattle(std::move(f)); })
        .Function("ZEL_RegisterAfterBattle", [](LuaFunction f) { Z::ZEL_RegisterAfterBattle(std::move(f)); })
        .Function("ZEL_RegisterBattleOver", [](LuaFunction f) { Z::ZEL_RegisterBattleOver(std::move(f)); })
        .Function("ZEL_RegisterNewRound", [](LuaFunction f) { Z::ZEL_RegisterNewRound(std::move(f)); })
        .Function("ZEL_RegisterUseBigSkill", [](LuaFunction f) { Z::ZEL_RegisterUseBigSkill(std::move(f)); })
        .Function("ZEL_RegisterMoveDest", [](LuaFunction f) { Z::ZEL_RegisterMoveDest(std::move(f)); })
        .Function("ZEL_RegisterOneMonsterDied", [](LuaFunction f) { Z::ZEL_RegisterOneMonsterDied(std::move(f)); })
        .Function("ZEL_RegisterRoleAttrChanged",
                  [](LuaFunction f) { Z::ZEL_RegisterRoleAttrChanged(std::move(f)); })
        // Drops.
        .Function("ZEL_RegisterDrop",
                  [](Engine::Transform& ui, LuaFunction func) { Z::ZEL_RegisterDrop(ui, std::move(func)); })
        .Function("ZEL_UnRegisterDrop", [] { Z::ZEL_UnRegisterDrop(); });
}

}  // namespace Corvane::ScriptFacade
