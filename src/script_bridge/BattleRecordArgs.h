#pragma once
// How the battle set-up records' fields cross the Lua boundary. Arrays and maps are values: a read
// builds a fresh Lua table, a write replaces the field from one. Every write is checked in full
// (shape and integer ranges) before anything is stored, so a refused write leaves the record as it
// was and the binding layer names the member in its argument error. Also the wrapper that puts the
// member's name on a target's failure, shared by the battle members.
#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "script_bridge/FacadeArgs.h"

namespace Corvane::RecordArgs {

// Runs `body`; a failure reaches the script as an error naming the member.
template <class Body>
auto Named(const char* member, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(member) + ": " + e.what());
    }
}

// A bound object shared with C++ (the same object, not a copy); nil reads as null.
template <class T>
struct Shared {
    std::shared_ptr<T> object;
};

// Bound objects handed over as copies, in order (equipment slots, a team's role records).
template <class T>
struct Copies {
    std::vector<T> items;
};

// A row of exactly N integers of type V: an attribute row [id, kind, value], a cast [uid, time].
template <class V, size_t N>
struct Row {
    std::array<V, N> values{};
};

// An int32-keyed map in the record's insertion order; written back in ascending key order, as a
// Lua table keeps no order of its own.
template <class V>
struct Keyed {
    std::vector<std::pair<int32_t, V>> entries;
};

// A field of battle roles, which scripts cannot hold: a read gives what identifies them (ids), a
// write accepts only an empty table and clears the field.
template <class V>
struct Cleared {
    V shown;  // what a read gives
};

// A borrowed array that may be absent (nil).
template <class V>
struct Maybe {
    const V* value = nullptr;
};

}  // namespace Corvane::RecordArgs

namespace Engine {

namespace Detail {
// `i` as an index that stays valid while values are pushed above it.
inline int AbsIndex(lua_State* L, int i) { return i > 0 ? i : lua_gettop(L) + i + 1; }
}  // namespace Detail

template <class T>
struct LuaStack<Corvane::RecordArgs::Shared<T>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return ClassOf<T>().name.c_str(); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || ShareAt(L, i) != nullptr; }
    static Corvane::RecordArgs::Shared<T> Get(lua_State* L, int i) { return {ShareAt(L, i)}; }
    static void Push(lua_State* L, const Corvane::RecordArgs::Shared<T>& v) { PushBound(L, v.object); }

private:
    // Only a live T that Lua co-owns or C++ shares: those are the ones a record can keep.
    static std::shared_ptr<T> ShareAt(lua_State* L, int i) {
        BoundBox* box = Detail::ToBox(L, i);
        if (box == nullptr || box->cls != &ClassOf<T>()) return nullptr;
        if (auto* shared = dynamic_cast<SharedBox<T>*>(box)) return shared->object;
        if (auto* weak = dynamic_cast<WeakBox<T>*>(box)) return weak->object.lock();
        return nullptr;
    }
};

template <class T>
struct LuaStack<Corvane::RecordArgs::Copies<T>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "array table of objects"; }
    static bool Is(lua_State* L, int i) { return IsBoundArray<T>(L, Detail::AbsIndex(L, i)); }
    static Corvane::RecordArgs::Copies<T> Get(lua_State* L, int i) {
        Corvane::RecordArgs::Copies<T> out;
        out.items = CopyBoundArray<T>(L, Detail::AbsIndex(L, i));
        return out;
    }
    static void Push(lua_State* L, const Corvane::RecordArgs::Copies<T>& v) {
        lua_createtable(L, int(v.items.size()), 0);
        for (size_t k = 0; k < v.items.size(); ++k) {
            PushBound(L, std::make_shared<T>(v.items[k]));
            lua_rawseti(L, -2, int(k + 1));
        }
    }
};

template <class V, size_t N>
struct LuaStack<Corvane::RecordArgs::Row<V, N>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "row of integers"; }
    static bool Is(lua_State* L, int i) {
        i = Detail::AbsIndex(L, i);
        if (!lua_istable(L, i) || lua_objlen(L, i) != N) return false;
        for (int k = 1; k <= int(N); ++k) {
            lua_rawgeti(L, i, k);
            const bool ok = LuaStack<V>::Is(L, -1);
            lua_pop(L, 1);
            if (!ok) return false;
        }
        return true;
    }
    static Corvane::RecordArgs::Row<V, N> Get(lua_State* L, int i) {
        i = Detail::AbsIndex(L, i);
        Corvane::RecordArgs::Row<V, N> out;
        for (int k = 1; k <= int(N); ++k) {
            lua_rawgeti(L, i, k);
            out.values[size_t(k - 1)] = LuaStack<V>::Get(L, lua_gettop(L));
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const Corvane::RecordArgs::Row<V, N>& v) {
        lua_createtable(L, int(N), 0);
        for (size_t k = 0; k < N; ++k) {
            LuaStack<V>::Push(L, v.values[k]);
            lua_rawseti(L, -2, int(k + 1));
        }
    }
};

template <class V>
struct LuaStack<Corvane::RecordArgs::Keyed<V>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "table of integer keys"; }
    static bool Is(lua_State* L, int i) {
        if (!lua_istable(L, i)) return false;
        const int t = Detail::AbsIndex(L, i);
        bool ok = true;
        lua_pushnil(L);
        while (lua_next(L, t) != 0) {
            ok = LuaStack<int32_t>::Is(L, -2) && LuaStack<V>::Is(L, -1);
            lua_pop(L, 1);
            if (!ok) {
                lua_pop(L, 1);
                break;
            }
        }
        return ok;
    }
    static Corvane::RecordArgs::Keyed<V> Get(lua_State* L, int i) {
        Corvane::RecordArgs::Keyed<V> out;
        const int t = Detail::AbsIndex(L, i);
        lua_pushnil(L);
        while (lua_next(L, t) != 0) {
            out.entries.emplace_back(LuaStack<int32_t>::Get(L, -2), LuaStack<V>::Get(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        std::sort(out.entries.begin(), out.entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }
    static void Push(lua_State* L, const Corvane::RecordArgs::Keyed<V>& v) {
        lua_createtable(L, 0, int(v.entries.size()));
        for (const auto& [key, value] : v.entries) {
            LuaStack<int32_t>::Push(L, key);
            LuaStack<V>::Push(L, value);
            lua_rawset(L, -3);
        }
    }
};

template <class V>
struct LuaStack<Corvane::RecordArgs::Cleared<V>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "empty table (the field can only be cleared)"; }
    static bool Is(lua_State* L, int i) {
        if (!lua_istable(L, i)) return false;
        const int t = Detail::AbsIndex(L, i);
        lua_pushnil(L);
        if (lua_next(L, t) == 0) return true;
        lua_pop(L, 2);
        return false;
    }
    static Corvane::RecordArgs::Cleared<V> Get(lua_State*, int) { return {}; }
    static void Push(lua_State* L, const Corvane::RecordArgs::Cleared<V>& v) { LuaStack<V>::Push(L, v.shown); }
};

template <class V>
struct LuaStack<Corvane::RecordArgs::Maybe<V>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return LuaStack<V>::Expected(); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || LuaStack<V>::Is(L, i); }
    static void Push(lua_State* L, const Corvane::RecordArgs::Maybe<V>& v) {
        if (v.value == nullptr) return lua_pushnil(L);
        LuaStack<V>::Push(L, *v.value);
    }
};

}  // namespace Engine
