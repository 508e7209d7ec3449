#pragma once
// A callback with an identity: the target object and the method it calls. Two delegates bound
// to the same method of the same object compare equal, which is what "remove this handler"
// means on every handler chain. Copying is a few words; calling allocates nothing.
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "engine/core/Component.h"

namespace Corvane {

// Tells whether a delegate's target still exists. The default knows nothing and answers yes;
// a specialisation for a target kind (engine components) checks a handle instead, so that a
// handler of a destroyed object is skipped rather than called through a dangling pointer. Its
// token is any plain value of at most 16 bytes without padding; equal tokens mean the same target.
template <class T, class = void>
struct DelegateTargetLiveness {
    static constexpr bool kTracked = false;
    static uint64_t Token(const T*) { return 0; }
    static bool Alive(uint64_t) { return true; }
};

// Engine components are tracked by their handle (which also tells the worlds apart).
template <class T>
struct DelegateTargetLiveness<T, std::enable_if_t<std::is_base_of_v<Engine::Component, T>>> {
    static constexpr bool kTracked = true;
    static Engine::ComponentId Token(const T* target) { return target->id(); }
    static bool Alive(Engine::ComponentId id) { return Engine::ResolveComponent(id) != nullptr; }
};

template <class... Args>
class Delegate {
public:
    using Thunk = void (*)(void* target, Args... args);
    using TokenBytes = std::array<unsigned char, 16>;
    using AliveFn = bool (*)(const TokenBytes& token);

    Delegate() = default;
    // A raw binding for glue code: `thunk(target, args...)` is the call.
    Delegate(void* target, Thunk thunk) : target_(target), thunk_(thunk) {}

    // Binds a member function of `target`.
    template <auto Method, class T>
    static Delegate Bind(T* target) {
        Delegate d(const_cast<void*>(static_cast<const void*>(target)), &MemberThunk<T, Method>);
        using Live = DelegateTargetLiveness<std::remove_cv_t<T>>;
        if constexpr (Live::kTracked) {
            using Token = decltype(Live::Token(target));
            static_assert(std::is_trivially_copyable_v<Token> && sizeof(Token) <= sizeof(TokenBytes) &&
                          std::has_unique_object_representations_v<Token>);
            const Token token = Live::Token(target);
            std::memcpy(d.token_.data(), &token, sizeof token);
            d.alive_ = &AliveOf<Live, Token>;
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
    template <class Live, class Token>
    static bool AliveOf(const TokenBytes& bytes) {
        Token token;
        std::memcpy(&token, bytes.data(), sizeof token);
        return Live::Alive(token);
    }

    void* target_ = nullptr;
    Thunk thunk_ = nullptr;
    TokenBytes token_{};
    AliveFn alive_ = nullptr;
};

}  // namespace Corvane
