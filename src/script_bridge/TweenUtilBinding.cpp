/*
 * Checks and converts the arguments of a Lua call, runs the matching TweenUtil member and pushes
 * its answer. The small readers at the top raise a Lua error for a value of the wrong type, while
 * a nil or dead tween comes back as an empty optional and turns the call into a no-op. Setters and
 * sequence members then answer the very value they were given, and makers answer a new handle, or
 * nil if no tween came of it. Members with the same signature share one template, which works out
 * the script name for its messages from the function it was built with. Ids take a route of their
 * own through IdAt, with serials kept in the Lua registry for values that have no natural key.
 */
#include "script_bridge/TweenUtilBinding.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "script_bridge/TweenUtil.h"

namespace Corvane {

namespace {

using Engine::Sequence;
using Engine::Tween;

// The registry table that gives each Lua value used as an id a serial of its own; its keys are
// weak, so a value that is collected leaves, and a new value at the same address gets a new serial.
constexpr const char* kIdsKey = "Corvane.TweenUtil.ids";
// Raised before use, so the first serial is 1 and 0 is not handed out. It is shared by all Lua
// states in the process, while the table is per state, so values from two states do not get the
// same serial.
uint64_t nextSerial = 0;

// Returns the value's serial in the form of a pointer, to be compared and not dereferenced. The
// first request for a value stores a new serial and later ones find it again, so a table used in
// SetID matches the same table in KillTweenByID. The stack is left as it was found.
const void* SerialOf(lua_State* L, int index) {
    // The pushes below would shift a negative index: with three values on the stack, -1 becomes 3
    // + 1 - 1 = 3 and keeps naming the same value. Pseudo-indices such as the registry do not move
    // and stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + 1 + index;  // absolute
    lua_getfield(L, LUA_REGISTRYINDEX, kIdsKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        // lua_setfield pops what it stores, so a second copy is pushed first and the table stays
        // on the stack for the lookup.
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kIdsKey);
    }
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    uint64_t serial = 0;
    // The serial is stored as a Lua number, a double, which holds whole numbers exactly up to
    // 2^53.
    if (lua_isnumber(L, -1)) {
        serial = uint64_t(lua_tonumber(L, -1));
        lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
        serial = ++nextSerial;
        // With the nil popped, the table is on top again; key and number go above it, which puts
        // the table at -3 for the raw set.
        lua_pushvalue(L, index);
        lua_pushnumber(L, double(serial));
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return reinterpret_cast<const void*>(uintptr_t(serial));
}

// The tween at `index`: none for nil or a dead tween; any other value raises.
std::optional<Tween> TweenAt(lua_State* L, int index, const char* fn) {
    // An argument left out counts as nil, so a call with too few arguments gets no tween here
    // instead of an error.
    if (lua_isnoneornil(L, index)) return std::nullopt;
    const Tween* tween = Engine::CheckBound<Tween>(L, index, fn);
    if (!tween->IsActive()) return std::nullopt;
    return *tween;
}

// The same rules as TweenAt, for a value that must be a sequence.
std::optional<Sequence> SequenceAt(lua_State* L, int index, const char* fn) {
    if (lua_isnoneornil(L, index)) return std::nullopt;
    const Sequence* sequence = Engine::CheckBound<Sequence>(L, index, fn);
    if (!sequence->IsActive()) return std::nullopt;
    return *sequence;
}

// Accepts what luaL_checknumber does, numeric strings included, and raises for nil or any other
// type.
float FloatAt(lua_State* L, int index) { return float(luaL_checknumber(L, index)); }

// Reads a whole number that fits an int: 3 passes, while 3.5 and 2147483648 raise.
int IntAt(lua_State* L, int index, const char* fn) {
    const lua_Number n = luaL_checknumber(L, index);
    // The range test is written as a negated "inside", so NaN, which fails every comparison, is
    // refused too. It must come before the cast, since converting a double outside int's range is
    // undefined in C++.
    if (!(n >= -2147483648.0 && n <= 2147483647.0) || n != std::floor(n))
        luaL_error(L, "TweenUtil.%s: argument %d must be a whole number", fn, index);
    return int(n);
}

// Follows Lua's idea of truth: nil, false and a missing argument are false, and everything else is
// true, the number 0 included.
bool BoolAt(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

// Tests the type before converting, so a wrong value is reported with the member's name and
// argument position.
template <class F>
F FunctionAt(lua_State* L, int index, const char* fn) {
    if (!Engine::LuaStack<F>::Is(L, index))
        luaL_error(L, "TweenUtil.%s: argument %d must be a function or nil", fn, index);
    return Engine::LuaStack<F>::Get(L, index);
}

// Reads three arguments in a row, in order because a braced list is evaluated left to right. With
// first = 2 it takes 2, 3 and 4, so the duration follows at 5.
Engine::Vector3 Vector3At(lua_State* L, int first) {
    return {FloatAt(L, first), FloatAt(L, first + 1), FloatAt(L, first + 2)};
}
Engine::Vector2 Vector2At(lua_State* L, int first) { return {FloatAt(L, first), FloatAt(L, first + 1)}; }

// The target at index 1 as a T: null (logged) for nil or a destroyed one; another kind raises.
template <class T>
T* TargetAt(lua_State* L, const char* fn, const char* kind) {
    if (!lua_isnoneornil(L, 1)) {
        // The class is tested apart from the object, because a handle keeps its class after its
        // object is destroyed. That separates a script's mistake, which raises, from a target that
        // has since gone, which is only logged.
        Engine::BoundBox* box = Engine::Detail::ToBox(L, 1);
        if (!box || !Engine::Detail::IsA(box->cls, Engine::ClassOf<Engine::Component>()))
            luaL_error(L, "TweenUtil.%s: the target must be a %s", fn, kind);
        if (auto* c = Engine::ToBound<Engine::Component>(L, 1)) {
            // The cast decides the exact kind: a live component that is not a T raises, even
            // though it passed the component test above.
            if (T* t = dynamic_cast<T*>(c)) return t;
            luaL_error(L, "TweenUtil.%s: the target must be a %s", fn, kind);
        }
    }
    Engine::Log::Error(std::string("TweenUtil.") + fn + ": no target; no tween made");
    return nullptr;
}

// Used by the makers. An inactive tween becomes nil, so scripts can test the result directly;
// otherwise Lua gets its own copy of the handle.
int PushTween(lua_State* L, const Tween& tween) {
    if (!tween.IsActive()) {
        lua_pushnil(L);
    } else {
        Engine::PushBound(L, std::make_shared<Tween>(tween));
    }
    return 1;
}

// The value given at index 1 (the tween or the sequence itself), or nil once it is dead.
int PushGiven(lua_State* L, const Tween& after) {
    if (after.IsActive()) {
        // Pushes the caller's own value instead of a new handle, so a chained call keeps working
        // on the same Lua object. This relies on index 1 still holding the first argument.
        lua_pushvalue(L, 1);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// ---- sequences ----

int GetSequence(lua_State* L) {
    Engine::PushBound(L, std::make_shared<Sequence>(TweenUtil::GetSequence()));
    return 1;
}

// Shared by Append and Join. Both arguments are read before either is judged, so a wrong type in
// the second raises even when the sequence is dead.
template <Sequence (*F)(Sequence, const Tween&)>
int WithTween(lua_State* L) {
    const char* fn = F == &TweenUtil::Append ? "Append" : "Join";
    auto sequence = SequenceAt(L, 1, fn);
    auto tween = TweenAt(L, 2, fn);
    // The comma expression pushes nil and then returns 1, the number of results; the same form
    // recurs in the setters below.
    if (!sequence) return lua_pushnil(L), 1;
    // A nil or dead tween leaves the sequence unchanged, and the script still gets its sequence
    // back to go on chaining.
    if (tween) F(*sequence, *tween);
    return PushGiven(L, *sequence);
}

int AppendInterval(lua_State* L) {
    auto sequence = SequenceAt(L, 1, "AppendInterval");
    // Read before the dead-sequence test, so a missing or non-numeric time raises either way.
    const float time = FloatAt(L, 2);
    if (!sequence) return lua_pushnil(L), 1;
    return PushGiven(L, TweenUtil::AppendInterval(*sequence, time));
}

int AppendCallback(lua_State* L) {
    auto sequence = SequenceAt(L, 1, "AppendCallback");
    auto call = FunctionAt<TweenUtil::Call>(L, 2, "AppendCallback");
    if (!sequence) return lua_pushnil(L), 1;
    return PushGiven(L, TweenUtil::AppendCallback(*sequence, std::move(call)));
}

// ---- settings ----

template <Tween (*F)(Tween)>
int Setting(lua_State* L) {
    auto tween = TweenAt(L, 1, F == &TweenUtil::SetRelative ? "SetRelative" : "SetSpeedBased");
    if (!tween) return lua_pushnil(L), 1;
    return PushGiven(L, F(*tween));
}

int SetDelay(lua_State* L) {
    auto tween = TweenAt(L, 1, "SetDelay");
    const float time = FloatAt(L, 2);
    if (!tween) return lua_pushnil(L), 1;
    return PushGiven(L, TweenUtil::SetDelay(*tween, time));
}

int SetEase(lua_State* L) {
    auto tween = TweenAt(L, 1, "SetEase");
    const int ease = IntAt(L, 2, "SetEase");
    if (!tween) return lua_pushnil(L), 1;
    return PushGiven(L, TweenUtil::SetEase(*tween, ease));
}

int SetLoops(lua_State* L) {
    auto tween = TweenAt(L, 1, "SetLoops");
    const int count = IntAt(L, 2, "SetLoops");
    // The loop type may be left out: SetLoops(t, 3) means three loops of type 0. The count has no
    // default, and nil there raises.
    const int type = lua_isnoneornil(L, 3) ? 0 : IntAt(L, 3, "SetLoops");
    if (!tween) return lua_pushnil(L), 1;
    return PushGiven(L, TweenUtil::SetLoops(*tween, count, type));
}

// The last name is the fallback, so a further member built on this template needs its own test
// here or its errors will say OnKill.
template <Tween (*F)(Tween, TweenUtil::Call)>
int Callback(lua_State* L) {
    const char* fn = F == &TweenUtil::OnComplete ? "OnComplete" : F == &TweenUtil::OnUpdate ? "OnUpdate" : "OnKill";
    auto tween = TweenAt(L, 1, fn);
    auto call = FunctionAt<TweenUtil::Call>(L, 2, fn);
    if (!tween) return lua_pushnil(L), 1;
    return PushGiven(L, F(*tween, std::move(call)));
}

int SetID(lua_State* L) {
    auto tween = TweenAt(L, 1, "SetID");
    // The id is made before the tween is tested, so a table or function passed with a dead tween
    // still receives a serial.
    Engine::TweenId id = TweenUtilBinding::IdAt(L, 2);
    if (!tween) return lua_pushnil(L), 1;
    return PushGiven(L, TweenUtil::SetID(*tween, std::move(id)));
}

// ---- control ----

template <void (*F)(Tween)>
int Control(lua_State* L) {
    // PlayBackwards is the fallback name here, taken for any function not compared above it. These
    // members return nothing to Lua, so they end a chain.
    const char* fn = F == &TweenUtil::Pause ? "Pause"
                     : F == &TweenUtil::Play ? "Play"
                     : F == &TweenUtil::PlayForward ? "PlayForward"
                                                    : "PlayBackwards";
    if (auto tween = TweenAt(L, 1, fn)) F(*tween);
    return 0;
}

// A flag left out reads as false: KillTween(t) stops the tween without completing it, and
// SetAutoKill(t) turns auto-kill off.
template <void (*F)(Tween, bool)>
int ControlWithFlag(lua_State* L) {
    if (auto tween = TweenAt(L, 1, F == &TweenUtil::SetAutoKill ? "SetAutoKill" : "KillTween"))
        F(*tween, BoolAt(L, 2));
    return 0;
}

int GoTo(lua_State* L) {
    auto tween = TweenAt(L, 1, "GoTo");
    // The position is required even for a dead tween; only the play flag may be omitted, and it
    // then reads as false.
    const float to = FloatAt(L, 2);
    if (tween) TweenUtil::GoTo(*tween, to, BoolAt(L, 3));
    return 0;
}

// The id must be of the same kind as in SetID, because both go through IdAt; a number does not
// stand in for the string that spells it.
int KillTweenByID(lua_State* L) {
    const Engine::TweenId id = TweenUtilBinding::IdAt(L, 1);
    lua_pushinteger(L, TweenUtil::KillTweenByID(id, BoolAt(L, 2)));
    return 1;
}

int StopAll(lua_State*) {
    TweenUtil::StopAll();
    return 0;
}

// ---- makers ----

template <Tween (*F)(Engine::Transform*, Engine::Vector3, float)>
int Vector3Maker(lua_State* L) {
    const char* fn = F == &TweenUtil::DOMove ? "DOMove" : F == &TweenUtil::DOLocalMove ? "DOLocalMove" : "DOScale";
    // A null target does not end the call: the remaining arguments are still checked, the member
    // answers an empty tween and PushTween makes that nil.
    auto* target = TargetAt<Engine::Transform>(L, fn, "transform");
    const Engine::Vector3 end = Vector3At(L, 2);
    return PushTween(L, F(target, end, FloatAt(L, 5)));
}

template <Tween (*F)(Engine::Transform*, Engine::Vector3, float, int)>
int RotateMaker(lua_State* L) {
    const char* fn = F == &TweenUtil::DORotate ? "DORotate" : "DOLocalRotate";
    auto* target = TargetAt<Engine::Transform>(L, fn, "transform");
    const Engine::Vector3 end = Vector3At(L, 2);
    const float time = FloatAt(L, 5);
    // The mode follows the duration and may be left out, which means 0; a fraction raises, while a
    // whole number outside the known modes is left for TweenUtil to handle.
    const int mode = lua_isnoneornil(L, 6) ? 0 : IntAt(L, 6, fn);
    return PushTween(L, F(target, end, time, mode));
}

template <Tween (*F)(Engine::RectTransform*, Engine::Vector2, float)>
int Vector2Maker(lua_State* L) {
    const char* fn = F == &TweenUtil::DOAnchorPos ? "DOAnchorPos" : "DOSizeDelta";
    auto* target = TargetAt<Engine::RectTransform>(L, fn, "rect transform");
    const Engine::Vector2 end = Vector2At(L, 2);
    // Two components take arguments 2 and 3, so the duration sits at 4, one place earlier than in
    // the three-component makers.
    return PushTween(L, F(target, end, FloatAt(L, 4)));
}

int DoGraphicFade(lua_State* L) {
    auto* target = TargetAt<Engine::Graphic>(L, "DoGraphicFade", "graphic");
    const float end = FloatAt(L, 2);
    return PushTween(L, TweenUtil::DoGraphicFade(target, end, FloatAt(L, 3)));
}

int DOCanvasGroupFade(lua_State* L) {
    auto* target = TargetAt<Engine::CanvasGroup>(L, "DOCanvasGroupFade", "canvas group");
    const float end = FloatAt(L, 2);
    return PushTween(L, TweenUtil::DOCanvasGroupFade(target, end, FloatAt(L, 3)));
}

int DOColor(lua_State* L) {
    auto* target = TargetAt<Engine::Graphic>(L, "DOColor", "graphic");
    // All four components are required, so a colour without its last one raises instead of getting
    // a default. The duration comes after them, at 6.
    const Engine::Color end{FloatAt(L, 2), FloatAt(L, 3), FloatAt(L, 4), FloatAt(L, 5)};
    return PushTween(L, TweenUtil::DOColor(target, end, FloatAt(L, 6)));
}

int DOShakeAnchorPos(lua_State* L) {
    auto* target = TargetAt<Engine::RectTransform>(L, "DOShakeAnchorPos", "rect transform");
    const float time = FloatAt(L, 2);
    const float strength = FloatAt(L, 3);
    const int vibrato = IntAt(L, 4, "DOShakeAnchorPos");
    const float randomness = FloatAt(L, 5);
    // The two flags, snapping at 6 and fade-out at 7, are optional and read as false when missing.
    return PushTween(L, TweenUtil::DOShakeAnchorPos(target, time, strength, vibrato, randomness, BoolAt(L, 6),
                                                    BoolAt(L, 7)));
}

int ToFloat(lua_State* L) {
    // There is no target, so the numbers start at argument 1 and the callback is the fourth.
    const float start = FloatAt(L, 1), end = FloatAt(L, 2), time = FloatAt(L, 3);
    auto call = FunctionAt<std::function<void(float)>>(L, 4, "ToFloat");
    return PushTween(L, TweenUtil::ToFloat(start, end, time, std::move(call)));
}

int ToInt(lua_State* L) {
    // Start and end must be whole numbers, so ToInt(0, 2.5, 1, f) raises instead of being cut to
    // 2.
    const int start = IntAt(L, 1, "ToInt"), end = IntAt(L, 2, "ToInt");
    const float time = FloatAt(L, 3);
    auto call = FunctionAt<std::function<void(int)>>(L, 4, "ToInt");
    return PushTween(L, TweenUtil::ToInt(start, end, time, std::move(call)));
}

}  // namespace

Engine::TweenId TweenUtilBinding::IdAt(lua_State* L, int index) {
    // lua_type reports the actual type without converting, so the number 5 and the string "5"
    // become ids of different kinds.
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TNUMBER:
            return double(lua_tonumber(L, index));
        case LUA_TBOOLEAN:
            // The comparison turns Lua's int into a bool, so the id is made from a boolean and not
            // from a number.
            return lua_toboolean(L, index) != 0;
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, index, &n);
            // Copied with its length, so zero bytes inside the string count, and the id does not
            // depend on Lua keeping the string alive.
            return std::string(s, n);
        }
        default:
            // Engine objects are tried first, so two Lua handles to one object give the same id;
            // tables, functions and other values fall through to a serial of their own.
            if (auto* o = Engine::ToBound<Engine::GameObject>(L, index)) return Engine::IdOf(o);
            if (auto* c = Engine::ToBound<Engine::Component>(L, index)) return Engine::IdOf(c);
            return Engine::OpaqueId{SerialOf(L, index)};
    }
}

void TweenUtilBinding::Register(Engine::LuaState& state) {
    // The members take no self, so scripts call them with a dot, as in TweenUtil.DOMove(t, x, y,
    // z, time); a colon would put the class at index 1 and shift the rest. For the templated
    // entries, the name given here must match the one the template puts in its messages.
    state.BeginClass<TweenUtil>("TweenUtil")
        .Constructor<>()
        .Function("GetSequence", &GetSequence)
        .Function("Append", &WithTween<&TweenUtil::Append>)
        .Function("AppendInterval", &AppendInterval)
        .Function("AppendCallback", &AppendCallback)
        .Function("Join", &WithTween<&TweenUtil::Join>)
        .Function("SetDelay", &SetDelay)
        .Function("SetEase", &SetEase)
        .Function("SetRelative", &Setting<&TweenUtil::SetRelative>)
        .Function("SetSpeedBased", &Setting<&TweenUtil::SetSpeedBased>)
        .Function("SetLoops", &SetLoops)
        .Function("OnComplete", &Callback<&TweenUtil::OnComplete>)
        .Function("OnUpdate", &Callback<&TweenUtil::OnUpdate>)
        .Function("OnKill", &Callback<&TweenUtil::OnKill>)
        .Function("SetID", &SetID)
        .Function("SetAutoKill", &ControlWithFlag<&TweenUtil::SetAutoKill>)
        .Function("GoTo", &GoTo)
        .Function("PlayBackwards", &Control<&TweenUtil::PlayBackwards>)
        .Function("PlayForward", &Control<&TweenUtil::PlayForward>)
        .Function("Pause", &Control<&TweenUtil::Pause>)
        .Function("Play", &Control<&TweenUtil::Play>)
        .Function("KillTween", &ControlWithFlag<&TweenUtil::KillTween>)
        .Function("KillTweenByID", &KillTweenByID)
        .Function("StopAll", &StopAll)
        .Function("DOMove", &Vector3Maker<&TweenUtil::DOMove>)
        .Function("DOLocalMove", &Vector3Maker<&TweenUtil::DOLocalMove>)
        .Function("DOScale", &Vector3Maker<&TweenUtil::DOScale>)
        .Function("DORotate", &RotateMaker<&TweenUtil::DORotate>)
        .Function("DOLocalRotate", &RotateMaker<&TweenUtil::DOLocalRotate>)
        .Function("DOAnchorPos", &Vector2Maker<&TweenUtil::DOAnchorPos>)
        .Function("DOSizeDelta", &Vector2Maker<&TweenUtil::DOSizeDelta>)
        .Function("DoGraphicFade", &DoGraphicFade)
        .Function("DOCanvasGroupFade", &DOCanvasGroupFade)
        .Function("DOColor", &DOColor)
        .Function("DOShakeAnchorPos", &DOShakeAnchorPos)
        .Function("ToFloat", &ToFloat)
        .Function("ToInt", &ToInt);
}

}  // namespace Corvane
