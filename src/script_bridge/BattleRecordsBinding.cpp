#include "battle/BattleDataInfo.h"
#include "battle/RoleBaseData.h"
#include "battle/TeamData.h"
#include "battle/WearInfo.h"
#include "battle/items/ItemData.h"
#include "engine/lua/LuaState.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::ScriptFacade {

// The battle set-up records scripts build and hand to the facade; each is co-owned by Lua.
void RegisterBattleRecords(Engine::LuaState& state) {
    state.BeginClass<WearInfo>("WearInfo").Constructor<>();
    state.BeginClass<ItemData>("ItemData")
        .Constructor<>()
        .Method("AddAttr", &ItemData::AddAttr);
    state.BeginClass<RoleBaseData>("RoleBaseData")
        .Constructor<>()
        .Method("AddAttr", &RoleBaseData::AddAttr)
        .Property("heroId", &RoleBaseData::heroId)
        .Property("heroUnid", &RoleBaseData::heroUnid);
    state.BeginClass<TeamData>("TeamData")
        .Constructor<>()
        .Method("AddRole", [](TeamData& team, const RoleBaseData& role) { team.AddRole(role); })
        .Method("AddPos", [](TeamData& team, int32_t index, int64_t roleId) { team.AddPos(index, roleId); });
    state.BeginClass<BattleDataInfo>("BattleDataInfo")
        .Constructor<>()
        .Method("AddAtkTeam", &BattleDataInfo::AddAtkTeam)
        .Method("AddDefTeam", &BattleDataInfo::AddDefTeam)
        .Method("AddNeutral", &BattleDataInfo::AddNeutral);
}

}  // namespace Corvane::ScriptFacade
