#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/lua/LuaRef.h"

namespace Engine {

// Lua numbers are doubles: an integer crosses into Lua exactly only up to 2^53 in magnitude.
inline constexpr int64_t kLuaExactIntegerLimit = int64_t(1) << 53;

// True unless `n` is an integer beyond 2^53 in magnitude, which a Lua number would round.
template <class N>
constexpr bool ExactInLua(N n) {
    if constexpr (std::is_integral_v<N> && !std::is_same_v<N, bool> && (sizeof(N) > 4)) {
        if constexpr (std::is_signed_v<N>) {
            return n >= -kLuaExactIntegerLimit && n <= kLuaExactIntegerLimit;
        } else {
            return n <= uint64_t(kLuaExactIntegerLimit);
        }
    } else {
        return true;
    }
}

namespace Detail {
// Logs and answers the refusal of a call into Lua whose argument (1-based) is an integer beyond 2^53.
std::string RefuseInexactInteger(std::string_view what, int argument, std::string_view value);
}  // namespace Detail

// One value crossing the boundary. Every number is a Lua number: 64-bit integers arrive as doubles,
// exactly up to 2^53 in magnitude; a larger one is kept apart (kind TooLarge) and a call that passes
// it is refused instead of rounding it.
// Texts and byte strings are Lua strings. Tables, functions and userdata coming back from Lua are
// shared references into their state; bound objects going to Lua carry their own pusher; arrays
// become sequence tables (index 1 upward).
class LuaValue {
public:
    enum class Kind { Nil, Boolean, Number, String, Ref, Object, Array, TooLarge };
    // An integer that a Lua number cannot hold exactly, in decimal.
    struct TooLargeInteger {
        std::string text;
    };
    using Pusher = std::function<void(lua_State*)>;

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : data_(b) {}
    template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    LuaValue(N n) {
        if (ExactInLua(n)) {
            data_ = double(n);
        } else {
            data_ = TooLargeInteger{std::to_string(n)};
        }
    }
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
    // False for an integer beyond 2^53 (here or inside an array); its text goes to `text`.
    bool Exact(std::string* text = nullptr) const;

    void Push(lua_State* L) const;
    static LuaValue FromStack(lua_State* L, int index);

private:
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<const LuaRef>, Pusher,
                 std::vector<LuaValue>, TooLargeInteger>
        data_;
};

namespace Detail {
template <class T>
struct IsStdVector : std::false_type {};
template <class T, class Alloc>
struct IsStdVector<std::vector<T, Alloc>> : std::true_type {};

// Whether a C++ argument of this type can hold an integer a Lua number would round.
template <class D>
constexpr bool MayBeInexact() {
    if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool>) {
        return sizeof(D) > 4;
    } else if constexpr (IsStdVector<D>::value) {
        return MayBeInexact<typename D::value_type>();
    } else {
        return std::is_same_v<D, LuaValue>;
    }
}

template <class A>
bool ArgExact(const A& a, std::string& text) {
    using D = std::remove_cvref_t<A>;
    if constexpr (!MayBeInexact<D>()) {
        return true;
    } else if constexpr (std::is_same_v<D, LuaValue>) {
        return a.Exact(&text);
    } else if constexpr (IsStdVector<D>::value) {
        for (const auto& item : a)
            if (!ArgExact(item, text)) return false;
        return true;
    } else {
        if (ExactInLua(a)) return true;
        text = std::to_string(a);
        return false;
    }
}

// False, logged, when an argument of a call into Lua is an integer beyond 2^53.
template <class... A>
bool ArgsExact(std::string_view what, const A&... args) {
    if constexpr (!(MayBeInexact<std::remove_cvref_t<A>>() || ...)) {
        (void)what;
        return true;
    } else {
        int index = 0;
        std::string text;
        const bool ok = ((++index, ArgExact(args, text)) && ...);
        if (!ok) RefuseInexactInteger(what, index, text);
        return ok;
    }
}
}  // namespace Detail

enum class LuaCallStatus { Ok, Missing, Error, Refused };

// The outcome of a call into Lua: its results, or why nothing (or not all) ran.
struct LuaCallResult {
    LuaCallStatus status = LuaCallStatus::Ok;
    std::vector<LuaValue> values;
    std::string error;  // the Lua error with its traceback, for Error
    bool Ok() const { return status == LuaCallStatus::Ok; }
};

}  // namespace Engine
