#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/lua/LuaRef.h"

namespace Engine {

// One value crossing the boundary. Every number is a Lua number: 64-bit integers arrive as doubles.
// Texts and byte strings are Lua strings. Tables, functions and userdata coming back from Lua are
// shared references into their state; bound objects going to Lua carry their own pusher; arrays
// become sequence tables (index 1 upward).
class LuaValue {
public:
    enum class Kind { Nil, Boolean, Number, String, Ref, Object, Array };
    using Pusher = std::function<void(lua_State*)>;

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : data_(b) {}
    template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    LuaValue(N n) : data_(double(n)) {}
    LuaValue(const char* s) : data_(std::string(s ? s : "")) {}
    LuaValue(std::string s) : data_(std::move(s)) {}
    LuaValue(std::string_view s) : data_(std::string(s)) {}
    LuaValue(std::vector<LuaValue> array) : data_(std::move(array)) {}
    // A reference taken from Lua (a table, a function, a userdata).
    LuaValue(std::shared_ptr<const LuaRef> ref) : data_(std::move(ref)) {}
    // A value that knows how to push itself (a bound object).
    static LuaValue FromPusher(Pusher pusher);

    Kind GetKind() const { return Kind(data_.index()); }
    bool IsNil() const { return GetKind() == Kind::Nil; }
    bool AsBool() const;  // Lua truth: false only for nil and false
    double AsNumber(double fallback = 0) const;
    std::string_view AsString() const;  // empty unless a string
    const LuaRef* AsRef() const;        // null unless a reference
    const std::vector<LuaValue>* AsArray() const;

    void Push(lua_State* L) const;
    static LuaValue FromStack(lua_State* L, int index);

private:
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<const LuaRef>, Pusher,
                 std::vector<LuaValue>>
        data_;
};

enum class LuaCallStatus { Ok, Missing, Error, Refused };

// The outcome of a call into Lua: its results, or why nothing (or not all) ran.
struct LuaCallResult {
    LuaCallStatus status = LuaCallStatus::Ok;
    std::vector<LuaValue> values;
    std::string error;  // the Lua error with its traceback, for Error
    bool Ok() const { return status == LuaCallStatus::Ok; }
};

}  // namespace Engine
