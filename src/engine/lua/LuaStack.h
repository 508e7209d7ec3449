#pragma once
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/lua/Lua.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaValue.h"

namespace Engine {

// How one C++ value type crosses the Lua stack. `Is` only looks (it never raises), so that overloads
// can be matched and arguments checked before any C++ object exists; `Get` is called only after `Is`
// answered true; `Push` leaves one value. Bound classes are handled in LuaClass.h.
template <class T, class = void>
struct LuaStack {
    static constexpr bool isValue = false;
};

template <>
struct LuaStack<bool> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "boolean"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
};

// Integers accept only integral numbers within the type's range: a count or an index from a script
// is refused before use rather than truncated or wrapped. A 64-bit id crosses as a Lua number, exact
// only up to 2^53: beyond that the number a script holds may already be a rounded neighbour, so it
// is refused as not integral, as the push side refuses such a value on the way out.
template <class T>
struct LuaStack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool isValue = true;
    static constexpr bool kWide = sizeof(T) > 4;
    static const char* Expected() { return kWide ? "integer within 2^53" : "integer in range"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER && Fits(lua_tonumber(L, i)); }
    // Within the range (NaN is not), then integral: the conversion is defined once in range.
    static bool Fits(double d) {
        if constexpr (kWide) {
            constexpr double limit = double(kLuaExactIntegerLimit);
            const double low = std::is_signed_v<T> ? -limit : 0.0;
            return d >= low && d <= limit && double(T(d)) == d;
        } else {
            return d >= double(std::numeric_limits<T>::min()) &&
                   d < double(std::numeric_limits<T>::max()) + 1.0 && double(T(d)) == d;
        }
    }
    static T Get(lua_State* L, int i) { return T(lua_tonumber(L, i)); }
    // A value beyond 2^53 raises a Lua error rather than arrive rounded. Calls from C++ check their
    // arguments before pushing, so this is reached only from a bound function's result, inside Lua.
    static void Push(lua_State* L, T v) {
        if (!ExactInLua(v)) {
            char text[24];
            if constexpr (std::is_signed_v<T>) {
                std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
            } else {
                std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(v));
            }
            luaL_error(L, "integer %s is beyond 2^53, which a Lua number cannot hold exactly", text);
        }
        lua_pushnumber(L, lua_Number(v));
    }
};

template <class T>
struct LuaStack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "number"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) { return T(lua_tonumber(L, i)); }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, lua_Number(v)); }
};

template <>
struct LuaStack<std::string_view> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "string"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    // Valid while the value stays on the stack (the duration of a bound call).
    static std::string_view Get(lua_State* L, int i) {
        size_t size = 0;
        const char* s = lua_tolstring(L, i, &size);
        return {s, size};
    }
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct LuaStack<std::string> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "string"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int i) { return std::string(LuaStack<std::string_view>::Get(L, i)); }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct LuaStack<const char*> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "string"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static const char* Get(lua_State* L, int i) { return lua_tostring(L, i); }
    static void Push(lua_State* L, const char* v) { lua_pushstring(L, v ? v : ""); }
};

template <>
struct LuaStack<LuaValue> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "value"; }
    static bool Is(lua_State*, int) { return true; }
    static LuaValue Get(lua_State* L, int i) { return LuaValue::FromStack(L, i); }
    static void Push(lua_State* L, const LuaValue& v) { v.Push(L); }
};

// A function or table argument may be nil: the holder then keeps nothing.
template <class Ref, int LuaType>
struct LuaRefStack {
    static constexpr bool isValue = true;
    static const char* Expected() { return lua_typename(nullptr, LuaType); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LuaType || lua_isnoneornil(L, i); }
    static Ref Get(lua_State* L, int i) { return Ref(L, i); }
    static void Push(lua_State* L, const Ref& r) {
        if (!r.Push(L)) lua_pushnil(L);
    }
};
template <>
struct LuaStack<LuaFunction> : LuaRefStack<LuaFunction, LUA_TFUNCTION> {};
template <>
struct LuaStack<LuaTable> : LuaRefStack<LuaTable, LUA_TTABLE> {};

// Arrays are sequence tables from index 1; every element is checked before the array is built.
template <class T>
struct LuaStack<std::vector<T>, std::enable_if_t<LuaStack<T>::isValue>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "array table"; }
    static bool Is(lua_State* L, int i) {
        if (!lua_istable(L, i)) return false;
        int n = int(lua_objlen(L, i));
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            bool ok = LuaStack<T>::Is(L, -1);
            lua_pop(L, 1);
            if (!ok) return false;
        }
        return true;
    }
    static std::vector<T> Get(lua_State* L, int i) {
        std::vector<T> out;
        int n = int(lua_objlen(L, i));
        out.reserve(size_t(n));
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            out.push_back(LuaStack<T>::Get(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, int(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            LuaStack<T>::Push(L, v[k]);
            lua_rawseti(L, -2, int(k + 1));
        }
    }
};

// A result read back from Lua into a C++ value (a delegate's return value); a missing or mistyped
// result gives the type's default.
template <class R>
R FromLuaValue(const LuaValue& v) {
    if constexpr (std::is_same_v<R, bool>) {
        return v.AsBool();
    } else if constexpr (std::is_arithmetic_v<R>) {
        double d = v.AsNumber();
        if constexpr (std::is_integral_v<R>) {
            if (!LuaStack<R>::Fits(d)) return R{};
        }
        return R(d);
    } else if constexpr (std::is_same_v<R, std::string>) {
        return std::string(v.AsString());
    } else if constexpr (std::is_same_v<R, LuaValue>) {
        return v;
    } else {
        static_assert(sizeof(R) == 0, "no conversion of a Lua result to this type");
    }
}

}  // namespace Engine
