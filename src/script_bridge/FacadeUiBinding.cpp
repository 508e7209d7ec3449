/*
 * Publishes the ZEL_IOSUtils functions to Lua as one static class. Small wrapper types give the
 * binding layer a type to select on, and their LuaStack specialisations say how such a value is
 * recognised, read from and pushed onto the Lua stack. The registration lambdas take arguments in
 * those types, unwrap them, call the facade function of the same name and wrap the result again.
 * RegisterUiFacade is the entry: it declares two result classes, opens the static class and passes
 * the one builder through five registration functions, grouped like the facade's own sections.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaState.h"
#include "script_bridge/FacadeUi.h"
#include "script_bridge/ScriptFacade.h"
#include "script_bridge/UiScriptBridge.h"

namespace Corvane {
namespace {

// The values that cross this file's members besides the binding layer's own: engine objects and
// components answered by handle, script functions and node tables held for the UI, and vectors
// as tables with the numbers x, y (and z).
template <class T>
struct EngineOut {
    // A borrowed pointer: the wrapper neither owns nor frees the object, and null stands for no
    // result.
    T* value;
};
using ObjectOut = EngineOut<Engine::GameObject>;
using ComponentOut = EngineOut<Engine::Component>;
// Has the same content as HeldTable but is a type of its own, because the type picks the LuaStack
// specialisation and with it the test for a function or a table. A bare ScriptRef could not tell
// the two apart.
struct HeldFunction {
    ScriptRef ref;
};
struct HeldTable {
    ScriptRef ref;
};
// Wraps the engine vector so that the table form is tied to this type and not to Engine::Vector2
// itself. The field must be called v, since VectorStack reads and writes value.v.x.
struct Vec2 {
    Engine::Vector2 v;
};
// Separate from Vec2 so that a table lacking z is refused where three numbers are needed.
struct Vec3 {
    Engine::Vector3 v;
};

}  // namespace
}  // namespace Corvane

namespace Engine {

// Results only: an object or a component by handle, nil for none.
template <class T>
struct LuaStack<Corvane::EngineOut<T>, void> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "engine object"; }
    // Refuses whatever is on the stack, since this type only travels from C++ to Lua. A lambda
    // that took an EngineOut as a parameter could not be matched by any argument.
    static bool Is(lua_State*, int) { return false; }
    // Completes the set of functions a LuaStack specialisation has here; with Is refusing every
    // value, null is the only sensible answer.
    static Corvane::EngineOut<T> Get(lua_State*, int) { return {nullptr}; }
    // Works for objects and components alike: the type of out.value selects the Push overload or
    // instance of LuaEngineBindings.
    static void Push(lua_State* L, Corvane::EngineOut<T> out) { LuaEngineBindings::Push(L, out.value); }
};

// A function or nil (nothing is held then).
template <>
struct LuaStack<Corvane::HeldFunction> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "function"; }
    // An absent argument counts as well as nil, so a script may leave out a callback at the end of
    // the list. A boolean or a string is refused, which separates ZEL_LoadUI(name, call, isSelf)
    // from a call with a boolean in second place.
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i); }
    // Turns the stack slot into a ScriptRef, so the function can be called after the Lua call that
    // passed it has returned.
    static Corvane::HeldFunction Get(lua_State* L, int i) { return {Corvane::UiScriptBridge::Hold(L, i)}; }
    static void Push(lua_State* L, const Corvane::HeldFunction& f) { Corvane::UiScriptBridge::PushHeld(L, f.ref); }
};

// The counterpart of HeldFunction for tables. The registrations below use it for results: the
// ScriptRef from ZEL_LoadUI or ZEL_LoadBattleUI goes back to the script as the table it refers to.
template <>
struct LuaStack<Corvane::HeldTable> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "table"; }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_istable(L, i); }
    static Corvane::HeldTable Get(lua_State* L, int i) { return {Corvane::UiScriptBridge::Hold(L, i)}; }
    static void Push(lua_State* L, const Corvane::HeldTable& t) { Corvane::UiScriptBridge::PushHeld(L, t.ref); }
};

// Shared conversion for both vector wrappers. N is the number of keys used and V the wrapper,
// which must have a field v with x and y, and with z as well when N is 3.
template <int N, class V>
struct VectorStack {
    static constexpr bool isValue = true;
    // Holds the three names for both sizes; with N == 2 the loops and reads stop before "z".
    static constexpr const char* kKeys[] = {"x", "y", "z"};
    static const char* Expected() { return N == 2 ? "table with numbers x, y" : "table with numbers x, y, z"; }
    // Extra keys do not matter: {x=1, y=2, z=3} passes for N == 2, while {x=1, y=2} fails for N ==
    // 3 when z turns out to be nil.
    static bool Is(lua_State* L, int i) {
        if (!lua_istable(L, i)) return false;
        bool ok = true;
        for (int k = 0; k < N && ok; ++k) {
            lua_getfield(L, i, kKeys[k]);
            // Compares the type itself because lua_isnumber would also accept a string such as
            // "3". The result is stored before the pop, so a failing key leaves the loop with the
            // stack as it was.
            ok = lua_type(L, -1) == LUA_TNUMBER;
            lua_pop(L, 1);
        }
        return ok;
    }
    // Leaves the stack as it found it, so a negative index i still means the same slot on the next
    // call.
    static float Field(lua_State* L, int i, int k) {
        lua_getfield(L, i, kKeys[k]);
        // Lua's number is narrowed to float here, so digits beyond float precision are lost. A
        // value that is no number would read as 0; Is is what rules that out beforehand.
        const float value = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return value;
    }
    static V Get(lua_State* L, int i) {
        V out{};
        out.v.x = Field(L, i, 0);
        out.v.y = Field(L, i, 1);
        // Dropped at compile time for N == 2, so the vector inside Vec2 needs no z member. An
        // ordinary if would have to compile this access for both sizes.
        if constexpr (N == 3) out.v.z = Field(L, i, 2);
        return out;
    }
    static void Push(lua_State* L, const V& value) {
        // No array slots and N named ones are reserved, so filling in the keys needs no rehash.
        lua_createtable(L, 0, N);
        lua_pushnumber(L, value.v.x);
        // The number is on top and the table just below it, hence -2; lua_setfield pops the
        // number, so the table is on top again for the next key. A Vec2 of 3 and 4 ends as {x=3,
        // y=4}, the one value left on the stack.
        lua_setfield(L, -2, "x");
        lua_pushnumber(L, value.v.y);
        lua_setfield(L, -2, "y");
        if constexpr (N == 3) {
            lua_pushnumber(L, value.v.z);
            lua_setfield(L, -2, "z");
        }
    }
};
// Inherits the static functions for two keys; the three-key form follows the same way.
template <>
struct LuaStack<Corvane::Vec2> : VectorStack<2, Corvane::Vec2> {};
template <>
struct LuaStack<Corvane::Vec3> : VectorStack<3, Corvane::Vec3> {};

}  // namespace Engine

namespace Corvane::ScriptFacade {

namespace {

using namespace Corvane::ZEL_IOSUtils;
using Engine::Component;
using Engine::GameObject;
using Engine::Transform;

// Moves a tween returned by value into shared storage, so that the handle given to Lua can outlive
// the call that created it. The members that return a tween go through here.
std::shared_ptr<Engine::Tween> Out(Engine::Tween tween) { return std::make_shared<Engine::Tween>(std::move(tween)); }

// A held Lua function called with one engine object.
std::function<void(GameObject*)> ObjectCallback(Engine::LuaFunction fn) {
    // An empty function gives an empty std::function, not a wrapper around nothing, so the
    // receiver can still test whether there is a callback.
    if (fn.Empty()) return {};
    // std::function copies its target, so the Lua function sits behind a shared_ptr: copies of the
    // callback share the one held function, which is let go with the last of them.
    auto held = std::make_shared<Engine::LuaFunction>(std::move(fn));
    return [held](GameObject* object) {
        // The inner lambda puts the argument on the stack and returns 1, the number of values
        // pushed. Adding an argument means pushing it and raising that number together.
        held->CallWith([object](lua_State* L) {
            Engine::LuaEngineBindings::Push(L, object);
            return 1;
        });
    };
}

// ZEL_LoadUI and ZEL_LoadBattleUI are each registered twice, and the lambdas' parameter lists tell
// the overloads apart: (name, isSelf) returns a table, (name, call, isSelf) returns nothing.
// Changing a parameter type therefore changes which script calls match. Strings arrive by value,
// so they stay valid while the facade call runs.
void RegisterScenePages(Engine::StaticClassBuilder& c) {
    c.Function("ZEL_SetScene", [](std::string name) { ZEL_SetScene(name); })
        .Function("ZEL_SyncLoadUIEffect",
                  [](std::string name, GameObject* root, bool isSelf) {
                      // The raw pointer must be wrapped to leave as an engine handle; an effect
                      // that was not found as an object, that is a null pointer, becomes nil.
                      return ObjectOut{ZEL_SyncLoadUIEffect(name, root, isSelf)};
                  })
        .Function("ZEL_AsyncLoadUIEffect",
                  [](std::string name, GameObject* root, HeldFunction func, bool isSelf) {
                      // func keeps its ScriptRef until the lambda ends, and the facade takes it by
                      // const reference. When the script passed nil, the ref holds nothing and is
                      // forwarded all the same.
                      ZEL_AsyncLoadUIEffect(name, root, func.ref, isSelf);
                  })
        .Function("ZEL_ReturnUIEffect", [](GameObject* go, std::string key) { ZEL_ReturnUIEffect(go, key); })
        .Function("ZEL_LoadUI", [](std::string name, bool isSelf) { return HeldTable{ZEL_LoadUI(name, isSelf)}; })
        .Function("ZEL_LoadUI",
                  [](std::string name, HeldFunction call, bool isSelf) { ZEL_LoadUI(name, call.ref, isSelf); })
        .Function("ZEL_LoadBattleUI",
                  [](std::string name, bool isSelf) { return HeldTable{ZEL_LoadBattleUI(name, isSelf)}; })
        .Function("ZEL_LoadBattleUI",
                  [](std::string name, HeldFunction call, bool isSelf) { ZEL_LoadBattleUI(name, call.ref, isSelf); })
        .Function("ZEL_ClearUI", [](std::string name, bool gc) { ZEL_ClearUI(name, gc); })
        .Function("ZEL_ReturnUI", [](GameObject* go) { ZEL_ReturnUI(go); })
        .Function("ZEL_ReturnAllUI", [] { ZEL_ReturnAllUI(); })
        .Function("ZEL_GetClickPosition", [] { return Vec2{ZEL_GetClickPosition()}; })
        .StaticReadOnly("ZEL_TopRoot", [] { return ComponentOut{ZEL_TopRoot()}; })
        .StaticWriteOnly("ZEL_ClickEffect", [](bool value) { ZEL_ClickEffect(value); });
}

// The callback for ZEL_RegisterNext is a LuaFunction that is moved through to the manager, while
// the two listener members take a string, since they register a Lua path and not a function.
void RegisterSimulateAndListeners(Engine::StaticClassBuilder& c) {
    c.Function("ZEL_RegisterNext", [](Engine::LuaFunction callback) { ZEL_RegisterNext(std::move(callback)); })
        .Function("ZEL_ShowSimulate", [] { ZEL_ShowSimulate(); })
        .Function("ZEL_HideSimulate", [] { ZEL_HideSimulate(); })
        .Function("ZEL_AddListenerApplicationPause",
                  [](std::string listener) { ZEL_AddListenerApplicationPause(listener); })
        .Function("ZEL_AddListenerApplicationQuit",
                  [](std::string listener) { ZEL_AddListenerApplicationQuit(listener); });
}

// Values with a getter and a setter become properties, so a script reads and assigns
// ZEL_BackSoundVolume like a field; in the lambdas the argument, or its absence, picks the facade
// overload. ZEL_FillAmount has only a getter and is read-only. ZEL_StartLoading is registered
// twice, told apart by a function with a list of strings against a single boolean.
void RegisterServices(Engine::StaticClassBuilder& c) {
    c.StaticProperty(
         "ZEL_PauseDownload", [] { return ZEL_PauseDownload(); }, [](bool value) { ZEL_PauseDownload(value); })
        .Function("ZEL_CheckDownload",
                  [](std::function<void(bool, int32_t)> callback) { ZEL_CheckDownload(std::move(callback)); })
        .Function("ZEL_UpdateResource",
                  [](Call finish, std::function<void(float)> progress) {
                      // Both callbacks are the lambda's own by-value parameters, so moving them on
                      // is harmless: nothing reads them afterwards.
                      ZEL_UpdateResource(std::move(finish), std::move(progress));
                  })
        .StaticProperty(
            "ZEL_BackSoundVolume", [] { return ZEL_BackSoundVolume(); },
            [](float value) { ZEL_BackSoundVolume(value); })
        .StaticProperty(
            "ZEL_SoundEffectVolume", [] { return ZEL_SoundEffectVolume(); },
            [](float value) { ZEL_SoundEffectVolume(value); })
        .Function("ZEL_PlaySoundEffect", [](std::string name) { ZEL_PlaySoundEffect(name); })
        .Function("ZEL_PlayBackSound", [](std::string name) { ZEL_PlayBackSound(name); })
        .Function("ZEL_LoadAudioClip", [](std::string path) { return ZEL_LoadAudioClip(path); })
        .Function("ZEL_GetLanguage", [] { return ZEL_GetLanguage(); })
        .Function("ZEL_SetLanguage", [](int32_t type) { ZEL_SetLanguage(type); })
        .StaticReadOnly("ZEL_FillAmount", [] { return ZEL_FillAmount(); })
        .Function("ZEL_Preload", [](bool autoStart, std::vector<std::string> args) { ZEL_Preload(autoStart, args); })
        .Function("ZEL_StartLoading",
                  [](Engine::LuaFunction callback, std::vector<std::string> args) {
                      ZEL_StartLoading(std::move(callback), args);
                  })
        .Function("ZEL_StartLoading", [](bool state) { ZEL_StartLoading(state); });
}

// Vectors come in as Vec3 tables and screen or UI points leave as Vec2 tables, while tweens leave
// through Out. Optional objects, such as cam of ZEL_Overlaps or the parent of ZEL_SetParent, are
// pointers so that null can reach the facade. The two ZEL_CheckAutoUnLoadTexture entries take
// references instead, so the address they pass on is not null.
void RegisterHelpers(Engine::StaticClassBuilder& c) {
    c.StaticReadOnly("ZEL_HaveMainCamera", [] { return ZEL_HaveMainCamera(); })
        .StaticProperty(
            "ZEL_FPS60", [] { return ZEL_FPS60(); }, [](bool value) { ZEL_FPS60(value); })
        .Function("ZEL_WorldToScreenPoint", [](Vec3 position) { return Vec2{ZEL_WorldToScreenPoint(position.v)}; })
        .Function("ZEL_WorldToUiPoint", [](Vec3 position) { return Vec2{ZEL_WorldToUiPoint(position.v)}; })
        .Function("ZEL_DOLocalMove",
                  [](Transform* target, Vec3 to, float duration, Call OnComplete) {
                      // to.v takes the engine vector out of its wrapper, and Out makes the
                      // returned tween shareable. The moving, scaling, rotating, shaking and text
                      // members below repeat this pattern.
                      return Out(ZEL_DOLocalMove(target, to.v, duration, std::move(OnComplete)));
                  })
        .Function("ZEL_DOLocalMoveSetEase",
                  [](Transform* target, Vec3 to, float duration, Call OnComplete) {
                      return Out(ZEL_DOLocalMoveSetEase(target, to.v, duration, std::move(OnComplete)));
                  })
        .Function("ZEL_DOMoveTo",
                  [](Transform* target, float x, float y, float duration, Call onComplete, bool snapping) {
                      return Out(ZEL_DOMoveTo(target, x, y, duration, std::move(onComplete), snapping));
                  })
        .Function("ZEL_DoMoveByPositon",
                  [](Transform* target, float x, float y, float z, float duration, Call OnComplete) {
                      return Out(ZEL_DoMoveByPositon(target, x, y, z, duration, std::move(OnComplete)));
                  })
        .Function("ZEL_Move",
                  [](GameObject* go, float x, float y, float z, float time, bool Des, int32_t ease) {
                      return Out(ZEL_Move(go, x, y, z, time, Des, ease));
                  })
        .Function("ZEL_MoveItem",
                  [](GameObject* go, float x, float y, float z, float time, bool Des) {
                      return Out(ZEL_MoveItem(go, x, y, z, time, Des));
                  })
        .Function("ZEL_DOLocalScale",
                  [](GameObject* go, Vec3 dest, float time, Call onComplete, int32_t ease) {
                      return Out(ZEL_DOLocalScale(go, dest.v, time, std::move(onComplete), ease));
                  })
        .Function("ZEL_DoRotate",
                  [](Transform* target, float x, float y, float z, float duration) {
                      return Out(ZEL_DoRotate(target, x, y, z, duration));
                  })
        .Function("ZEL_DOShakeAnchorPos",
                  [](Transform* target, float duration, float strength, int32_t vibrato, float randomness,
                     bool snapping, bool fadeOut) {
                      return Out(
                          ZEL_DOShakeAnchorPos(target, duration, strength, vibrato, randomness, snapping, fadeOut));
                  })
        .Function("ZEL_DoText",
                  [](Component* text, std::string content, float duration, Call OnComplete) {
                      return Out(ZEL_DoText(text, std::move(content), duration, std::move(OnComplete)));
                  })
        .Function("ZEL_TweenKill", [](Component* component, bool complete) { ZEL_TweenKill(component, complete); })
        .Function("ZEL_DelayDo", [](float delay, Call func) { ZEL_DelayDo(delay, std::move(func)); })
        .Function("ZEL_TaskDelay", [](int32_t time, Call fun) { return ZEL_TaskDelay(time, std::move(fun)); })
        .Function("ZEL_SetTexture", [](GameObject* go, std::string url) { ZEL_SetTexture(go, url); })
        .Function("ZEL_PlayUIAnim",
                  [](GameObject* go, std::string animName, bool loop, bool isMix) {
                      ZEL_PlayUIAnim(go, animName, loop, isMix);
                  })
        .Function("ZEL_UpdateUIAnim", [](GameObject* go, float time) { ZEL_UpdateUIAnim(go, time); })
        .Function("ZEL_Instantiate",
                  [](GameObject* prefab, Transform* parent) { return ObjectOut{ZEL_Instantiate(prefab, parent)}; })
        .Function("ZEL_RedirectClickEvent",
                  [](GameObject* go, Call func, bool hide) {
                      // The returned object is wrapped for the handle, while func arrives as a
                      // ready std::function, since it is called without arguments.
                      return ObjectOut{ZEL_RedirectClickEvent(go, std::move(func), hide)};
                  })
        .Function("ZEL_SimulationClick", [](GameObject* go) { ZEL_SimulationClick(go); })
        .Function("ZEL_SimulationClick1", [](GameObject* go) { ZEL_SimulationClick1(go); })
        .Function("ZEL_Overlaps",
                  [](Transform* tf1, Transform* tf2, Component* cam) { return ZEL_Overlaps(tf1, tf2, cam); })
        .Function("ZEL_SetToggleState", [](GameObject* go, bool state) { ZEL_SetToggleState(go, state); })
        .Function("ZEL_LocalPosition", [](GameObject* go, Vec3 Pos) { ZEL_LocalPosition(go, Pos.v); })
        .Function("ZEL_SetParent",
                  [](Transform* tf, Transform* parent, bool reset) { ZEL_SetParent(tf, parent, reset); })
        .Function("ZEL_AddEffectOderLayer", [](GameObject* go, int32_t add) { ZEL_AddEffectOderLayer(go, add); })
        .Function("ZEL_SyncGetToCache", [](std::string name) { return ObjectOut{ZEL_SyncGetToCache(name)}; })
        .Function("ZEL_AsyncGetToCache",
                  [](std::string name, Engine::LuaFunction luaFunction) {
                      // This callback receives an engine object, which has to be pushed as a
                      // handle, so the Lua function is taken raw and adapted by ObjectCallback
                      // instead of being declared as a std::function parameter.
                      ZEL_AsyncGetToCache(name, ObjectCallback(std::move(luaFunction)));
                  })
        .Function("ZEL_ReturnToCache", [](GameObject* go) { ZEL_ReturnToCache(go); })
        // Chosen by the argument's type: an object, else a component.
        .Function("ZEL_CheckAutoUnLoadTexture", [](GameObject& target) { ZEL_CheckAutoUnLoadTexture(&target); })
        .Function("ZEL_CheckAutoUnLoadTexture", [](Component& target) { ZEL_CheckAutoUnLoadTexture(&target); });
}

// Widgets are accepted as plain Component pointers here. Whether one is an image, a raw image or a
// text is decided in the facade, so a wrong widget gets an error naming the member and the
// argument.
void RegisterUiHelpers(Engine::StaticClassBuilder& c) {
    c.Function("ZEL_GameUtil_SetToggleState", [](GameObject* go, bool isOn) { ZEL_GameUtil_SetToggleState(go, isOn); })
        .Function("ZEL_SetImage", [](Component* sprite, std::string icon) { ZEL_SetImage(sprite, icon); })
        .Function("ZEL_SetRawImage",
                  [](Component* rawImage, std::string icon, bool isAtlas) { ZEL_SetRawImage(rawImage, icon, isAtlas); })
        .Function("ZEL_SetStrByLine",
                  [](Component* text, std::string str, int32_t maxline, Vec2 normalSize) {
                      // normalSize must be a table with numeric x and y; its inner vector is what
                      // the facade takes.
                      ZEL_SetStrByLine(text, str, maxline, normalSize.v);
                  })
        .Function("ZEL_NormalObject", [](GameObject* go) { ZEL_NormalObject(go); })
        .Function("ZEL_GrayscaleObject", [](GameObject* go, int32_t type) { ZEL_GrayscaleObject(go, type); })
        .Function("ZEL_NormalImage", [](Component* sprite) { ZEL_NormalImage(sprite); })
        .Function("ZEL_GrayscaleImage", [](Component* sprite, int32_t type) { ZEL_GrayscaleImage(sprite, type); })
        .Function("ZEL_ClearChildren", [](Transform* tf) { ZEL_ClearChildren(tf); })
        .Function("ZEL_RebuildLayoutImmediate", [](Transform* tf) { ZEL_RebuildLayoutImmediate(tf); })
        .Function("ZEL_VerificationName", [](std::string str) { return ZEL_VerificationName(str); })
        .Function("ZEL_DeviceUniqueId", [] { return ZEL_DeviceUniqueId(); })
        .Function("ZEL_ScreenPointToLocalPointInRectangle",
                  [](Transform* obj, Vec3 position) {
                      // The input position needs x, y and z, though the answer has only x and y: a
                      // table without z does not match this member.
                      return Vec2{ZEL_ScreenPointToLocalPointInRectangle(obj, position.v)};
                  })
        .Function("ZEL_SetParticleSystemRendererMasking",
                  [](GameObject* obj, int32_t type) { ZEL_SetParticleSystemRendererMasking(obj, type); });
}

}  // namespace

// Has to run on a state before its scripts use ZEL_IOSUtils. The two result classes are declared
// ahead of the static class whose members return them.
void RegisterUiFacade(Engine::LuaState& state) {
    // Results of these members that scripts only hand back: a loaded clip, a pending wait.
    state.BeginClass<Engine::AudioClip>("Engine.AudioClip");
    state.BeginClass<Engine::PendingTask>("Engine.PendingTask");
    // One builder is passed by reference to the five functions below, so their members land in the
    // same class. A new member belongs in the function of its group, and overloads of one name are
    // best kept next to each other there.
    Engine::StaticClassBuilder c = state.BeginStaticClass("ZEL_IOSUtils");
    RegisterScenePages(c);
    RegisterSimulateAndListeners(c);
    RegisterServices(c);
    RegisterHelpers(c);
    RegisterUiHelpers(c);
}

}  // namespace Corvane::ScriptFacade
