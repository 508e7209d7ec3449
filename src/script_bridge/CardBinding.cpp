/*
 * Exposes the Card widget and its tween classes to Lua. Most members are lambdas whose arguments
 * the binding layer converts; those that take a destination table, a face object or a strictly
 * checked callback are raw Lua functions reading the stack themselves, with the card at index 1.
 * Tweens go out as shared copies, which the script can hand back to Append, Join, SetDelay or
 * OnComplete.
 */
#include "script_bridge/CardBinding.h"

#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/lua/GuardCall.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "ui/widgets/Card.h"

namespace Corvane {

namespace {

using Callback = std::function<void()>;

// A Lua function reference or nil; anything else raises.
Callback FunctionArg(lua_State* L, int index, const char* fn) {
    // An absent or nil argument gives an empty callback, so whoever receives it must test it
    // before calling.
    if (lua_isnoneornil(L, index)) return {};
    // The card takes index 1, so the message counts from the one after it: StartMove's function
    // sits at index 4 and is reported as argument 3.
    if (!lua_isfunction(L, index)) luaL_error(L, "Card.%s: argument %d must be a function or nil", fn, index - 1);
    return Engine::LuaStack<Callback>::Wrap(Engine::LuaFunction(L, index));
}

// A table with the numbers x, y and z.
Engine::Vector3 VectorArg(lua_State* L, int index, const char* fn) {
    if (!lua_istable(L, index)) luaL_error(L, "Card.%s: dest must be a table with numbers x, y, z", fn);
    float v[3];
    const char* keys[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        lua_getfield(L, index, keys[i]);
        // Compares the type itself because lua_isnumber would also accept a numeric string; here x
        // = "3" is refused.
        if (lua_type(L, -1) != LUA_TNUMBER) luaL_error(L, "Card.%s: dest.%s must be a number", fn, keys[i]);
        v[i] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return {v[0], v[1], v[2]};
}

// Copies the tween into an object Lua co-owns, so it outlives the temporary that the Card method
// returned.
void PushTween(lua_State* L, const Engine::Tween& tween) {
    Engine::PushBound(L, std::make_shared<Engine::Tween>(tween));
}

// card:OnComplete(tween, fn)
int Card_OnComplete(lua_State* L) {
    Card* self = Engine::CheckBound<Card>(L, 1, "OnComplete");
    const Engine::Tween tween = *Engine::CheckBound<Engine::Tween>(L, 2, "OnComplete");
    Callback call = FunctionArg(L, 3, "OnComplete");
    // The checks above come first, so the card is touched only once every argument has been
    // accepted.
    return Engine::GuardCall(L, [&] {
        self->OnComplete(tween, std::move(call));
        return 0;
    });
}

// card:StartMove(dest, time, fn) -> tween; card:StartScale(dest, time, fn) -> tween
template <Engine::Tween (Card::*Start)(Engine::Vector3, float, Callback)>
int Card_Start(lua_State* L) {
    // Used only in error messages. Anything other than StartMove is called StartScale, so a third
    // method bound through this template needs its own name here.
    const char* name = Start == &Card::StartMove ? "StartMove" : "StartScale";
    Card* self = Engine::CheckBound<Card>(L, 1, name);
    const Engine::Vector3 dest = VectorArg(L, 2, name);
    const float time = float(luaL_checknumber(L, 3));
    Callback call = FunctionArg(L, 4, name);
    return Engine::GuardCall(L, [&] {
        PushTween(L, (self->*Start)(dest, time, std::move(call)));
        return 1;
    });
}

// The label passed to CheckBound is the property name, so a wrong self is reported against
// "front".
int Card_GetFront(lua_State* L) {
    Engine::LuaEngineBindings::Push(L, Engine::CheckBound<Card>(L, 1, "front")->front.object());
    return 1;
}
int Card_GetBack(lua_State* L) {
    Engine::LuaEngineBindings::Push(L, Engine::CheckBound<Card>(L, 1, "back")->back.object());
    return 1;
}
// A face from the scripts: an object or nil.
TreeRef FaceArg(lua_State* L, const char* name) {
    // Index 2 is the assigned value. Nil gives an empty TreeRef, which clears the face.
    if (lua_isnoneornil(L, 2)) return {};
    return TreeRef(Engine::CheckBound<Engine::GameObject>(L, 2, name));
}
int Card_SetFront(lua_State* L) {
    Card* self = Engine::CheckBound<Card>(L, 1, "front");
    self->front = FaceArg(L, "front");
    return 0;
}
int Card_SetBack(lua_State* L) {
    Card* self = Engine::CheckBound<Card>(L, 1, "back");
    self->back = FaceArg(L, "back");
    return 0;
}

}  // namespace

void CardBinding::Register(Engine::LuaState& state) {
    state.BeginClass<Engine::Tween>("Engine.Tween");
    // The base lets the Sequence returned by PlayAnim or Init go wherever a Tween is expected,
    // such as Append and Join.
    state.BeginClass<Engine::Sequence>("Engine.Sequence").Base<Engine::Tween>();
    state.BeginClass<Card>("Card")
        .Base<Engine::Component>()
        .Method("PlayAnim",
                [](Card& c, int32_t loopCount, float time, Callback func) {
                    return std::make_shared<Engine::Sequence>(c.PlayAnim(loopCount, time, std::move(func)));
                })
        .Method("Init", [](Card& c) { return std::make_shared<Engine::Sequence>(c.Init()); })
        .Method("AppendInterval", [](Card& c, float time) { c.AppendInterval(time); })
        .Method("Append", [](Card& c, const Engine::Tween& tween) { c.Append(tween); })
        .Method("Join", [](Card& c, const Engine::Tween& tween) { c.Join(tween); })
        .Method("OnComplete", &Card_OnComplete)
        .Method("SetDelay", [](Card& c, const Engine::Tween& tween, float delay) { c.SetDelay(tween, delay); })
        .Method("StartMove", &Card_Start<&Card::StartMove>)
        .Method("StartScale", &Card_Start<&Card::StartScale>)
        .Method("Set", [](Card& c, int32_t state) { c.Set(state); })
        .Property("front", &Card_GetFront, &Card_SetFront)
        .Property("back", &Card_GetBack, &Card_SetBack)
        .Property(
            "cardQuality", [](const Card& c) { return int(c.cardQuality); },
            [](Card& c, int quality) {
                // Tested before the cast, since converting an int to the enum checks nothing: 3
                // throws and the card keeps its quality.
                if (quality < 0 || quality > 2) throw std::invalid_argument("Card.cardQuality must be 0 to 2");
                c.cardQuality = CardQuality(quality);
            });
}

void CardBinding::Push(lua_State* L, Card* card) {
    // A null card becomes nil, so scripts can test for it.
    if (!card) return lua_pushnil(L);
    // The card goes out through a Handle, not in a shared_ptr as the tweens do.
    Engine::PushHandle<Card>(L, Engine::Handle<Card>(card));
}

}  // namespace Corvane
