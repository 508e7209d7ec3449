/*
 * Registers the component calls as a Lua class. Each script call passes through two stages: the
 * `LuaStack` specialisations test and read the arguments, then a small forwarding function unwraps
 * them and calls the matching member. An argument of the wrong type is therefore refused before a
 * member runs, while a destroyed object gets through and is refused by the member. The
 * specialisations belong to the `Engine` namespace and must stand before the registration, because
 * they have to be declared before the templates that use them are instantiated.
 */
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "script_bridge/FacadeArgs.h"
#include "script_bridge/ScriptFacade.h"
#include "script_bridge/UiScriptBridge.h"
#include "script_bridge/ZEL_Component.h"

namespace Corvane::ScriptFacade {
namespace {

// The object argument: a bound object, live or destroyed (the member refuses a destroyed one,
// naming itself); anything else, nil included, is refused by the argument check.
struct GoArg {
    // May point to an object that is already destroyed, so it should go straight to a member that
    // checks it.
    Engine::GameObject* go = nullptr;
};
// A function held for the UI: a Lua function, or nil for none.
struct HeldFunction {
    // Null when the script passed nil.
    ScriptRef ref;
};

}  // namespace
}  // namespace Corvane::ScriptFacade

namespace Engine {

// Reads an object argument without asking whether it still lives, which leaves that refusal, and
// its wording, to the member.
template <>
struct LuaStack<Corvane::ScriptFacade::GoArg> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "Engine.GameObject"; }
    static bool Is(lua_State* L, int i) {
        // A value that is not a bound object has no box, so the null test comes before the class
        // is read. `IsA` compares classes only and does not look at the object's state.
        const BoundBox* box = Detail::ToBox(L, i);
        return box != nullptr && Detail::IsA(box->cls, ClassOf<GameObject>());
    }
    static Corvane::ScriptFacade::GoArg Get(lua_State* L, int i) { return {ToBound<GameObject>(L, i)}; }
};

// Lets a script function travel as a `ScriptRef`, the form in which the UI event members take it.
template <>
struct LuaStack<Corvane::ScriptFacade::HeldFunction> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "function"; }
    // An omitted last argument counts as nil, so a script may leave the function out. Functions
    // written in C pass this test as well as Lua ones.
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i); }
    static Corvane::ScriptFacade::HeldFunction Get(lua_State* L, int i) {
        return {Corvane::UiScriptBridge::Hold(L, i)};
    }
};

}  // namespace Engine

namespace Corvane::ScriptFacade {

namespace C = ZEL_Component;

// Each member as the scripts call it: the object first (the trigger id before it where the table
// says so), checked by the binding layer before the member runs.
template <void (*F)(Engine::GameObject*, const ScriptRef&)>
void WithFunction(GoArg go, HeldFunction func) {
    // The member is a template argument rather than a captured value, so each instantiation is a
    // plain function whose address can be registered. One body then serves every member with this
    // signature.
    F(go.go, func.ref);
}

// Adds the class to the state it is given. The quoted names are what scripts call, so changing one
// breaks its callers even though the C++ still compiles. The parameter order of each function here
// is likewise the order in which scripts pass the arguments.
void RegisterComponentFacade(Engine::LuaState& state) {
    // `Instance` is empty and only gives the binding a type to attach the class to.
    state.BeginClass<C::Instance>("ZEL_Component")
        .Constructor<>()
        .Function("ZEL_UIHandler_AddBeginDragEvent", &WithFunction<&C::ZEL_UIHandler_AddBeginDragEvent>)
        .Function("ZEL_UIHandler_AddDragEvent", &WithFunction<&C::ZEL_UIHandler_AddDragEvent>)
        .Function("ZEL_UIHandler_AddEndDragEvent", &WithFunction<&C::ZEL_UIHandler_AddEndDragEvent>)
        .Function("ZEL_UIHandler_AddPointerClick", &WithFunction<&C::ZEL_UIHandler_AddPointerClick>)
        .Function("ZEL_UIHandler_AddPointerDownEvent", &WithFunction<&C::ZEL_UIHandler_AddPointerDownEvent>)
        .Function("ZEL_UIHandler_AddPointerEnterEvent", &WithFunction<&C::ZEL_UIHandler_AddPointerEnterEvent>)
        .Function("ZEL_UIHandler_AddPointerExitEvent", &WithFunction<&C::ZEL_UIHandler_AddPointerExitEvent>)
        .Function("ZEL_UIHandler_AddPointerUpEvent", &WithFunction<&C::ZEL_UIHandler_AddPointerUpEvent>)
        .Function("ZEL_EventTriggerCsListener_AddTriggerEntry",
                  [](int32_t id, GoArg go, HeldFunction func) {
                      // The trigger id comes before the object here, in the order the member
                      // itself takes them.
                      C::ZEL_EventTriggerCsListener_AddTriggerEntry(id, go.go, func.ref);
                  })
        .Function("ZEL_EventTriggerCsListener_ReMove",
                  [](int32_t id, GoArg go) { C::ZEL_EventTriggerCsListener_ReMove(id, go.go); })
        .Function("ZEL_TrunNumber_Value", [](GoArg go, int32_t value) { C::ZEL_TrunNumber_Value(go.go, value); })
        .Function("ZEL_TrunNumber_ValueTo",
                  [](GoArg go, int32_t start, int32_t end) { C::ZEL_TrunNumber_ValueTo(go.go, start, end); })
        .Function("ZEL_SpriteNumber_Value",
                  [](GoArg go, std::string value) { C::ZEL_SpriteNumber_Value(go.go, std::move(value)); })
        .Function("ZEL_UIProgress_LerpValue", [](GoArg go, float value) { C::ZEL_UIProgress_LerpValue(go.go, value); })
        .Function("ZEL_UIProgress_TimeValue",
                  [](GoArg go, float leftTime, float timeCount, float callTime, Engine::LuaFunction call) {
                      // The callback is a `LuaFunction` here, not a `HeldFunction`, because the
                      // member takes that type. It is moved at each step down to the component.
                      C::ZEL_UIProgress_TimeValue(go.go, leftTime, timeCount, callTime, std::move(call));
                  })
        .Function("ZEL_UIProgress_fillAmount",
                  [](GoArg go, float value) { C::ZEL_UIProgress_fillAmount(go.go, value); })
        .Function("ZEL_UITimer_Init",
                  [](GoArg go, int64_t serverTime, int64_t endTime, int32_t index, Engine::LuaFunction func) {
                      // Both times stay 64 bits wide from the script to the timer; narrowing them
                      // here would cut large values.
                      C::ZEL_UITimer_Init(go.go, serverTime, endTime, index, std::move(func));
                  })
        .Function("ZEL_CharacterCheck_CharacterLimit",
                  [](GoArg go, int32_t limit) { C::ZEL_CharacterCheck_CharacterLimit(go.go, limit); })
        .Function("ZEL_SText_AddClickEvent",
                  [](GoArg go, Engine::LuaFunction func) { C::ZEL_SText_AddClickEvent(go.go, std::move(func)); })
        .Function("ZEL_SText_RemoveClickEvent", [](GoArg go) { C::ZEL_SText_RemoveClickEvent(go.go); })
        .Function("ZEL_CaptureText_SetText",
                  [](GoArg go, std::string content) { C::ZEL_CaptureText_SetText(go.go, std::move(content)); })
        .Function("ZEL_FollowTarget_SetTarget",
                  [](GoArg go, Engine::Transform* target, Vector3Arg offest) {
                      // `Vector3Arg` serves only to read the argument; the member receives the
                      // plain vector inside it.
                      C::ZEL_FollowTarget_SetTarget(go.go, target, offest.value);
                  })
        .Function("ZEL_Fly_Play", [](GoArg go, Engine::Transform* end, int32_t type) { C::ZEL_Fly_Play(go.go, end, type); })
        .Function("ZEL_RotateList_Rerotate", [](GoArg go, bool state) { C::ZEL_RotateList_Rerotate(go.go, state); })
        .Function("ZEL_PoolGet_LoadPrefab",
                  [](GoArg go, const std::string& prefabName) { C::ZEL_PoolGet_LoadPrefab(go.go, prefabName); })
        .Function("ZEL_PlayVideo", [](GoArg go, const std::string& url, CallBack callback, CallBack prepareCallBack) {
            // The order matters: the first function is the one for the video's end, the second the
            // prepare callback. Both have the same type, so swapping them would still compile.
            C::ZEL_PlayVideo(go.go, url, std::move(callback), std::move(prepareCallBack));
        });
}

}  // namespace Corvane::ScriptFacade
