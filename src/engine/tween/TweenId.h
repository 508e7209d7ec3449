#pragma once
// The id a tween is tagged with: none, a number, a string or a bool (compared by value), an
// engine object or component (by handle), or an opaque script value (by identity).
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "engine/core/Handle.h"

namespace Engine {

struct OpaqueId {
    const void* identity = nullptr;
    friend bool operator==(OpaqueId, OpaqueId) = default;
};

using TweenId = std::variant<std::monostate, double, std::string, bool, ObjectId, ComponentId, OpaqueId>;

struct TweenIdHash {
    size_t operator()(const TweenId& id) const {
        const size_t kind = id.index() * 0x9e3779b97f4a7c15ull;
        return std::visit(
            [&](const auto& v) -> size_t {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return kind;
                } else if constexpr (std::is_same_v<T, ObjectId> || std::is_same_v<T, ComponentId>) {
                    return kind ^ std::hash<uint64_t>{}((uint64_t(v.index) << 32) | v.generation);
                } else if constexpr (std::is_same_v<T, OpaqueId>) {
                    return kind ^ std::hash<const void*>{}(v.identity);
                } else if constexpr (std::is_same_v<T, double>) {
                    return kind ^ std::hash<double>{}(v == 0 ? 0.0 : v);  // -0 and 0 are one id
                } else {
                    return kind ^ std::hash<T>{}(v);
                }
            },
            id);
    }
};

// What a tween acts on, held weakly: the tween dies with it.
struct TweenTarget {
    ObjectId object{};
    ComponentId component{};
    explicit operator bool() const { return bool(object) || bool(component); }
    bool Alive() const;
    uint64_t Key() const {
        return object ? (uint64_t(object.index) << 32 | object.generation) | (1ull << 63)
                      : (uint64_t(component.index) << 32 | component.generation);
    }
    friend bool operator==(TweenTarget, TweenTarget) = default;
};

}  // namespace Engine
