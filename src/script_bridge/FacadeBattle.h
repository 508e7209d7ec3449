#pragma once
// ZEL_IOSUtils, battle and drops: the members scripts reach through the facade, forwarding to
// BattleManager and DropManager. A missing manager raises an error naming the member; so does a
// failure of the target, which the facade passes on. Properties are a getter and a setter of the
// member's name. Main thread.
#include <cstdint>
#include <memory>

#include "engine/lua/LuaFunction.h"

namespace Engine {
class Transform;
}

namespace Corvane {
class BattleDataInfo;
}

namespace Corvane::ZEL_IOSUtils {

// ---- battle (BattleManager) ----
bool ZEL_AutoSkill();
void ZEL_AutoSkill(bool value);
float ZEL_PlayTimeCount();
void ZEL_ShowBattleTips(bool value);
void ZEL_ShowHp(bool value);
void ZEL_ChapterId(int32_t value);
void ZEL_SetSpeed(float value);
void ZEL_OnPause(bool state);
void ZEL_InitFormation(int32_t type, int32_t index, int64_t uid);
void ZEL_InitDefFormation(int32_t type, int32_t index, int64_t uid);
// Enters the battle of the record (the battle consumes it); a null record is refused.
void ZEL_EnterBattle(std::shared_ptr<BattleDataInfo> datainfo);
// The hero trial battle.
void ZEL_EnterBattle(int32_t id, int32_t quality, int32_t lv, int32_t heroExclusiveLv);
// Whether the role the slot search finds has a target for its big skill; false without a role.
bool ZEL_CheckBigSkill(int64_t uid);
// The role the slot search finds casts its big skill (checked); nothing without a role.
void ZEL_UseBigSkill(int64_t uid);
// The nine battle callbacks, each replacing the previous one (dropped when a battle is cleared).
void ZEL_RegisterUpdateHero(Engine::LuaFunction callback);
void ZEL_RegisterCheckBattle(Engine::LuaFunction callback);
void ZEL_RegisterAfterBattle(Engine::LuaFunction callback);
void ZEL_RegisterBattleOver(Engine::LuaFunction callback);
void ZEL_RegisterNewRound(Engine::LuaFunction callback);
void ZEL_RegisterUseBigSkill(Engine::LuaFunction callback);
void ZEL_RegisterMoveDest(Engine::LuaFunction callback);
void ZEL_RegisterOneMonsterDied(Engine::LuaFunction callback);
void ZEL_RegisterRoleAttrChanged(Engine::LuaFunction callback);

// ---- drops (DropManager) ----
// ui becomes the drops' flight target and func the function finished drops go to.
void ZEL_RegisterDrop(Engine::Transform& ui, Engine::LuaFunction func);
// Gives every drop back and forgets target and function.
void ZEL_UnRegisterDrop();

}  // namespace Corvane::ZEL_IOSUtils
