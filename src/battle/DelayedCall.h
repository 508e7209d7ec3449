#pragma once
// A move-only call without arguments for the logic timers. A callable of up to kRoom bytes (a
// role's weak pointer beside a record's shared pointer, or a whole std::function) lives inside
// the object, so scheduling one allocates nothing; a larger one is kept on the heap. An empty
// std::function or a null function pointer makes an empty call.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Corvane {

class DelayedCall {
public:
    static constexpr std::size_t kRoom = 48;

    DelayedCall() noexcept = default;
    DelayedCall(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, DelayedCall> && std::is_invocable_v<D&>>>
    DelayedCall(F&& f) {
        if constexpr (std::is_pointer_v<D> || IsFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (Inline<D>()) {
            ::new (static_cast<void*>(room_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            *reinterpret_cast<D**>(room_) = new D(std::forward<F>(f));
            ops_ = &kHeapOps<D>;
        }
    }

    DelayedCall(DelayedCall&& other) noexcept : ops_(other.ops_) {
        if (ops_) {
            ops_->move(other.room_, room_);
            other.ops_ = nullptr;
        }
    }

    DelayedCall& operator=(DelayedCall&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops_) {
                other.ops_->move(other.room_, room_);
                ops_ = std::exchange(other.ops_, nullptr);
            }
        }
        return *this;
    }

    DelayedCall& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }

    DelayedCall(const DelayedCall&) = delete;
    DelayedCall& operator=(const DelayedCall&) = delete;

    ~DelayedCall() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // Calls the held callable; an empty call throws std::bad_function_call.
    void operator()() const {
        if (!ops_) throw std::bad_function_call();
        ops_->call(room_);
    }

    // Whether the held callable lives inside the object (false when empty).
    bool IsInline() const noexcept { return ops_ && ops_->isInline; }

private:
    struct Ops {
        void (*call)(void* room);
        void (*move)(void* from, void* to) noexcept;  // leaves from without a callable
        void (*destroy)(void* room) noexcept;
        bool isInline;
    };

    template <class D>
    struct IsFunction : std::false_type {};
    template <class R, class... A>
    struct IsFunction<std::function<R(A...)>> : std::true_type {};

    template <class D>
    static constexpr bool Inline() {
        return sizeof(D) <= kRoom && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <class D>
    static constexpr Ops kInlineOps{
        [](void* room) { (*std::launder(static_cast<D*>(room)))(); },
        [](void* from, void* to) noexcept {
            D* source = std::launder(static_cast<D*>(from));
            ::new (to) D(std::move(*source));
            source->~D();
        },
        [](void* room) noexcept { std::launder(static_cast<D*>(room))->~D(); },
        true,
    };

    template <class D>
    static constexpr Ops kHeapOps{
        [](void* room) { (**static_cast<D**>(room))(); },
        [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* room) noexcept { delete *static_cast<D**>(room); },
        false,
    };

    void Reset() noexcept {
        if (ops_) std::exchange(ops_, nullptr)->destroy(room_);
    }

    alignas(std::max_align_t) mutable unsigned char room_[kRoom];
    const Ops* ops_ = nullptr;
};

}  // namespace Corvane
