#pragma once
// A callback with an identity: the target object and the method it calls. Two delegates bound
// to the same method of the same object compare equal, which is what "remove this handler"
// means on every handler chain. Copying is a few words; calling allocates nothing.
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Component.h"

namespace Corvane {

// Tells whether a delegate's target still exists. The default knows nothing and answers yes;
// a specialisation for a target kind (engine components) checks a handle instead, so that a
// handler of a destroyed object is skipped rather than called through a dangling pointer.
template <class T, class = void>
struct DelegateTargetLiveness {
    static constexpr bool kTracked = false;
    static uint64_t Token(const T*) { return 0; }
    static bool Alive(uint64_t) { return true; }
};

// Engine components are tracked by their handle.
template <class T>
struct DelegateTargetLiveness<T, std::enable_if_t<std::is_base_of_v<Engine::Component, T>>> {
    static constexpr bool kTracked = true;
    static uint64_t Token(const T* target) {
        const Engine::ComponentId id = target->id();
        return (uint64_t{id.index} << 32) | id.generation;
    }
    static bool Alive(uint64_t token) {
        const Engine::ComponentId id{uint32_t(token >> 32), uint32_t(token)};
        return Engine::ResolveComponent(id) != nullptr;
    }
};

template <class... Args>
class Delegate {
public:
    using Thunk = void (*)(void* target, Args... args);
    using AliveFn = bool (*)(uint64_t token);

    Delegate() = default;
    // A raw binding for glue code: `thunk(target, args...)` is the call.
    Delegate(void* target, Thunk thunk) : target_(target), thunk_(thunk) {}

    // Binds a member function of `target`.
    template <auto Method, class T>
    static Delegate Bind(T* target) {
        Delegate d(const_cast<void*>(static_cast<const void*>(target)), &MemberThunk<T, Method>);
        using Live = DelegateTargetLiveness<std::remove_cv_t<T>>;
        if constexpr (Live::kTracked) {
            d.token_ = Live::Token(target);
            d.alive_ = &Live::Alive;
        }
        return d;
    }

    // Binds a free (or static) function.
    template <auto Fn>
    static Delegate Bind() {
        return Delegate(nullptr, &FreeThunk<Fn>);
    }

    explicit operator bool() const { return thunk_ != nullptr; }
    // False once a tracked target was destroyed.
    bool Alive() const { return alive_ == nullptr || alive_(token_); }
    void operator()(Args... args) const { thunk_(target_, args...); }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.target_ == b.target_ && a.thunk_ == b.thunk_ && a.token_ == b.token_;
    }

private:
    template <class T, auto Method>
    static void MemberThunk(void* target, Args... args) {
        std::invoke(Method, static_cast<T*>(target), args...);
    }
    template <auto Fn>
    static void FreeThunk(void*, Args... args) {
        std::invoke(Fn, args...);
    }

    void* target_ = nullptr;
    Thunk thunk_ = nullptr;
    uint64_t token_ = 0;
    AliveFn alive_ = nullptr;
};

}  // namespace Corvane
