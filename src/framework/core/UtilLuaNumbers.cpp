// The numeric conversions of script values and the flat random vector.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "framework/core/UtilLua.h"

namespace Corvane {
namespace {

// A script value as a number: an exact integer where it is one, else a double. Nothing for an
// object or a text that is not a decimal number.
struct Number {
    bool integral = false;
    int64_t i = 0;
    double d = 0;
};

std::optional<Number> ToNumber(const ScriptValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return Number{true, 0, 0};
    if (const bool* b = std::get_if<bool>(&value)) return Number{true, *b ? 1 : 0, 0};
    if (const int64_t* i = std::get_if<int64_t>(&value)) return Number{true, *i, 0};
    if (const double* d = std::get_if<double>(&value)) return Number{false, 0, *d};
    if (const std::string* s = std::get_if<std::string>(&value)) {
        std::string_view t(*s);
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        if (t.empty()) return std::nullopt;
        const char* end = t.data() + t.size();
        Number n;
        if (auto [p, ec] = std::from_chars(t.data(), end, n.i); ec == std::errc() && p == end) {
            n.integral = true;
            return n;
        }
        if (auto [p, ec] = std::from_chars(t.data(), end, n.d, std::chars_format::general);
            ec == std::errc() && p == end)
            return n;
        return std::nullopt;
    }
    return std::nullopt;  // an object
}

std::optional<int64_t> ToInteger(const ScriptValue& value, int64_t lo, int64_t hi, const char* what) {
    const std::optional<Number> n = ToNumber(value);
    if (n && n->integral && n->i >= lo && n->i <= hi) return n->i;
    if (n && !n->integral && std::isfinite(n->d)) {
        const double r = std::nearbyint(n->d);  // the default rounding: nearest, ties to even
        // Both bounds are powers of two (or one less), so -2^k <= r < 2^k is exact in doubles.
        if (r >= double(lo) && r < -double(lo)) {
            const int64_t v = int64_t(r);
            if (v <= hi) return v;
        }
    }
    Engine::Log::Error(std::string("UtilLua.") + what + ": not a number within range");
    return std::nullopt;
}

}  // namespace

Engine::Vector3 UtilLua::RandomVector3Yzero(Engine::Vector4 range) {
    const float x = Random(range.x, range.y);
    const float z = Random(range.z, range.w);
    return {x, 0.0f, z};
}

std::optional<int32_t> UtilLua::Int(const ScriptValue& value) {
    const std::optional<int64_t> v =
        ToInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "Int");
    if (!v) return std::nullopt;
    return int32_t(*v);
}

std::optional<int64_t> UtilLua::Long(const ScriptValue& value) {
    return ToInteger(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "Long");
}

std::optional<float> UtilLua::Float(const ScriptValue& value) {
    const std::optional<Number> n = ToNumber(value);
    if (!n) {
        Engine::Log::Error("UtilLua.Float: not a number");
        return std::nullopt;
    }
    double d = n->integral ? double(n->i) : n->d;
    const double scaled = std::nearbyint(d * 100.0);
    if (std::isfinite(scaled)) d = scaled / 100.0;
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) {
        Engine::Log::Error("UtilLua.Float: outside the float range");
        return std::nullopt;
    }
    return float(d);
}

}  // namespace Corvane
