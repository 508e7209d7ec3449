/*
 * Makes the formation and role members of ZEL_IOSUtils callable from Lua and converts what passes
 * between the two sides. Small wrapper structs stand for the argument and result shapes, and a
 * LuaStack specialisation for each tells the binding how to test and read it, or how to push it.
 * RegisterRolesFacade then lists the members: some are bound directly, the others through lambdas
 * that unwrap the structs, call the member and wrap what it returns. The specialisations stand
 * above the registration because C++ wants an explicit specialisation declared before the use that
 * would instantiate it.
 */
#include <optional>
#include <string>
#include <vector>

#include "battle/RoleBaseData.h"
#include "battle/TeamData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaState.h"
#include "script_bridge/FacadeArgs.h"
#include "script_bridge/FacadeRoles.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::ScriptFacade {

namespace {

// Argument and result shapes of the formation and role members. Each is checked whole before the
// member runs, so a bad element or a destroyed object is an error naming the member and nothing
// is done.

// An engine object that must be alive (nil and destroyed objects are refused); with OrNil, nil
// passes as null.
template <bool OrNil>
struct ObjectArg {
    Engine::GameObject* object = nullptr;
};
// An array table of bound records, copied; with OrNil, nil passes as none.
template <class T, bool OrNil>
struct RecordsArg {
    // Flag and vector rather than an optional vector: GCC 12 at -O3 reports a wrapped vector in
    // the argument tuple as maybe uninitialised.
    bool given = false;  // false for nil
    // The member works on these copies and not on the script's table. Test given, not emptiness,
    // to tell nil apart from an array without elements.
    std::vector<T> items;
};
// An array table of integer ids, or nil.
struct IdsOrNilArg {
    bool given = false;  // false for nil
    std::vector<int64_t> ids;
};
// Results: an engine object or nil; an attribute row or nil.
struct ObjectResult {
    Engine::GameObject* object = nullptr;
};
struct TransformResult {
    Engine::Transform* transform = nullptr;
};
struct AttrResult {
    // No value becomes nil in the script, while a present but empty row is still pushed as an
    // array, so the two stay distinct.
    std::optional<std::vector<int32_t>> row;
};

// Liveness is one null test on ToBound, which gives no pointer for a value it cannot turn into a
// live object.
bool IsLiveObject(lua_State* L, int i) { return Engine::ToBound<Engine::GameObject>(L, i) != nullptr; }

}  // namespace

}  // namespace Corvane::ScriptFacade

namespace Engine {

using Corvane::ScriptFacade::AttrResult;
using Corvane::ScriptFacade::IdsOrNilArg;
using Corvane::ScriptFacade::ObjectArg;
using Corvane::ScriptFacade::ObjectResult;
using Corvane::ScriptFacade::RecordsArg;
using Corvane::ScriptFacade::TransformResult;
using Corvane::ScriptFacade::Vector3Arg;

// The two forms differ in the nil rule alone: ObjectArg<false> refuses nil, ObjectArg<true> lets
// it through. The specialisation has to sit in namespace Engine, where LuaStack itself is
// declared.
template <bool OrNil>
struct LuaStack<ObjectArg<OrNil>> {
    static constexpr bool isValue = true;
    static const char* Expected() {
        return OrNil ? "live Engine.GameObject or nil" : "live Engine.GameObject";
    }
    static bool Is(lua_State* L, int i) {
        // lua_isnoneornil is also true for an argument left off the end of the call, so this test
        // treats a missing object like an explicit nil.
        return (OrNil && lua_isnoneornil(L, i)) || Corvane::ScriptFacade::IsLiveObject(L, i);
    }
    // Relies on Is having passed first. A null pointer from here then means that nil was given,
    // which the OrNil form alone allows; a destroyed object has been refused by that point.
    static ObjectArg<OrNil> Get(lua_State* L, int i) { return {ToBound<GameObject>(L, i)}; }
};

template <class T, bool OrNil>
struct LuaStack<RecordsArg<T, OrNil>> {
    static constexpr bool isValue = true;
    static const char* Expected() {
        // The caller gets a bare pointer, so the text must outlive the call; a local string would
        // leave it dangling. Each combination of T and OrNil is its own instantiation and keeps
        // its own text, built on the first call.
        static const std::string text = ClassOf<T>().name + " array" + (OrNil ? " or nil" : "");
        return text.c_str();
    }
    static bool Is(lua_State* L, int i) { return (OrNil && lua_isnoneornil(L, i)) || IsBoundArray<T>(L, i); }
    static RecordsArg<T, OrNil> Get(lua_State* L, int i) {
        RecordsArg<T, OrNil> out;
        // In the strict form Is has already refused nil, so this early return matters for
        // RecordsArg<T, true>: given stays false and no copy is attempted.
        if (lua_isnoneornil(L, i)) return out;
        out.given = true;
        out.items = CopyBoundArray<T>(L, i);
        return out;
    }
};

// Adds the nil case and leaves the element test and the reading to the plain integer vector
// conversion, so ids here follow the same rules as in any other int64_t array.
template <>
struct LuaStack<IdsOrNilArg> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "integer array or nil"; }
    static bool Is(lua_State* L, int i) {
        return lua_isnoneornil(L, i) || LuaStack<std::vector<int64_t>>::Is(L, i);
    }
    static IdsOrNilArg Get(lua_State* L, int i) {
        // The empty braces leave given false. For a table {7, 9} the next line gives given = true
        // and ids = 7, 9.
        if (lua_isnoneornil(L, i)) return {};
        return {true, LuaStack<std::vector<int64_t>>::Get(L, i)};
    }
};

template <>
struct LuaStack<ObjectResult> {
    static constexpr bool isValue = true;
    static void Push(lua_State* L, ObjectResult r) { LuaEngineBindings::Push(L, r.object); }
};

template <>
struct LuaStack<TransformResult> {
    static constexpr bool isValue = true;
    static void Push(lua_State* L, TransformResult r) { LuaEngineBindings::Push(L, r.transform); }
};

template <>
struct LuaStack<AttrResult> {
    static constexpr bool isValue = true;
    static void Push(lua_State* L, const AttrResult& r) {
        // The test must come before the dereference below, since reading an empty optional is
        // undefined.
        if (!r.row) return lua_pushnil(L);
        LuaStack<std::vector<int32_t>>::Push(L, *r.row);
    }
};

}  // namespace Engine

namespace Corvane::ScriptFacade {

// Registers two groups under the same class name. The aliases carry the nil rules: members taking
// Live or Roles refuse nil, while LiveOrNil and Teams accept it. Changing an alias changes which
// script calls are rejected, and the lambdas pass pointers on without a null test of their own.
// The names in quotes are what scripts use, so renaming one breaks the scripts that call it.
void RegisterRolesFacade(Engine::LuaState& state) {
    namespace F = ZEL_IOSUtils;
    using Live = ObjectArg<false>;
    using LiveOrNil = ObjectArg<true>;
    using Roles = RecordsArg<RoleBaseData, false>;
    using Teams = RecordsArg<TeamData, true>;

    // Formation set-up.
    state.BeginStaticClass("ZEL_IOSUtils")
        .StaticReadOnly("ZEL_AllAtkPlayers", &F::ZEL_AllAtkPlayers)
        .StaticReadOnly("ZEL_AtkPlayers", &F::ZEL_AtkPlayers)
        .StaticReadOnly("ZEL_DefPlayers", &F::ZEL_DefPlayers)
        .StaticWriteOnly("ZEL_HeroIndex", &F::ZEL_HeroIndex)
        .Function("ZEL_IsCompleteFormation", &F::ZEL_IsCompleteFormation)
        .Function("ZEL_Clear", &F::ZEL_Clear)
        .Function("ZEL_OpenArray",
                  [](bool forbattle, int32_t type, Teams teams, int32_t index, const TeamData* defaultAtk,
                     IdsOrNilArg fixedAtkIds) {
                      // A nil teams becomes a null pointer, an empty table a pointer to an empty
                      // vector. The pointer is into this lambda's own parameter, so it is valid
                      // during the call and must not be kept after it. The ids are moved into the
                      // optional instead, which owns them; nil turns into nullopt.
                      F::ZEL_OpenArray(forbattle, type, teams.given ? &teams.items : nullptr, index, defaultAtk,
                                       fixedAtkIds.given ? std::optional(std::move(fixedAtkIds.ids)) : std::nullopt);
                  })
        .Function("ZEL_RegisterDefClick", &F::ZEL_RegisterDefClick)
        .Function("ZEL_RegisterHeroChange", &F::ZEL_RegisterHeroChange)
        .Function("ZEL_RegisterHaloChange", &F::ZEL_RegisterHaloChange)
        .Function("ZEL_SwapTeam", &F::ZEL_SwapTeam)
        .Function("ZEL_ReturnHome", &F::ZEL_ReturnHome)
        .Function("ZEL_OnPress", &F::ZEL_OnPress)
        .Function("ZEL_OnDragUp", &F::ZEL_OnDragUp)
        .Function("ZEL_CreateDeviceToArray", &F::ZEL_CreateDeviceToArray)
        .Function("ZEL_CreatePlayerToArray", &F::ZEL_CreatePlayerToArray)
        .Function("ZEL_CreatePlayersToArray", &F::ZEL_CreatePlayersToArray)
        .Function("ZEL_CreatePlayerToArrayIndex", &F::ZEL_CreatePlayerToArrayIndex)
        .Function("ZEL_ClearArrayPlayer", &F::ZEL_ClearArrayPlayer);

    // Roles.
    state.BeginStaticClass("ZEL_IOSUtils")
        .StaticReadOnly("ZEL_CurrTeam", &F::ZEL_CurrTeam)
        .StaticReadOnly("ZEL_CurrTeamIds", &F::ZEL_CurrTeamIds)
        .StaticReadOnly("ZEL_CurrHostileTeam", &F::ZEL_CurrHostileTeam)
        .StaticReadOnly("ZEL_CurrHostileTeamIds", &F::ZEL_CurrHostileTeamIds)
        .StaticReadOnly("ZEL_CurrNeutralTeam", &F::ZEL_CurrNeutralTeam)
        .Function("ZEL_SetGuildBossAddBuff", &F::ZEL_SetGuildBossAddBuff)
        .Function("ZEL_AddRoles", [](Roles args) { F::ZEL_AddRoles(args.items); })
        .Function("ZEL_RemoveRoles", &F::ZEL_RemoveRoles)
        .Function("ZEL_AddLeaseRoles", [](Roles args) { F::ZEL_AddLeaseRoles(args.items); })
        .Function("ZEL_AddTempRoles", [](Roles args) { F::ZEL_AddTempRoles(args.items); })
        .Function("ZEL_RemoveTempRoles", &F::ZEL_RemoveTempRoles)
        .Function("ZEL_InitRoles", &F::ZEL_InitRoles)
        .Function("ZEL_CreateHeroEntity",
                  [](int32_t modelid, LiveOrNil go, Vector3Arg Pos, LiveOrNil target, int32_t quality,
                     bool forward, bool activeExclusive) {
                      // Both go and target may be null here, as their arguments accept nil. The
                      // raw pointer returned is wrapped in ObjectResult so that the conversion
                      // above pushes it.
                      return ObjectResult{F::ZEL_CreateHeroEntity(
                          modelid, go.object, Pos.value, target.object, quality, forward, activeExclusive)};
                  })
        .Function("ZEL_DestroyHeroEntity", [](Live go) { F::ZEL_DestroyHeroEntity(go.object); })
        .Function("ZEL_UpdateRoleInfo", &F::ZEL_UpdateRoleInfo)
        .Function("ZEL_IsUpArray", &F::ZEL_IsUpArray)
        .Function("ZEL_PlayAnim", [](Live go, std::string name, bool loop,
                                     bool autoIdle) { F::ZEL_PlayAnim(go.object, name, loop, autoIdle); })
        .Function("ZEL_PlaySkillAnim",
                  [](Live go, int32_t id, bool loop) { F::ZEL_PlaySkillAnim(go.object, id, loop); })
        .Function("ZEL_GetEntity", [](int64_t uid) { return TransformResult{F::ZEL_GetEntity(uid)}; })
        .Function("ZEL_UpdateAttr", &F::ZEL_UpdateAttr)
        .Function("ZEL_GetAttr", [](int64_t uid) { return AttrResult{F::ZEL_GetAttr(uid)}; })
        .Function("ZEL_RoleIsDie", &F::ZEL_RoleIsDie);
}

}  // namespace Corvane::ScriptFacade
