#pragma once
// Routines: C++20 coroutines run by the frame, started with MonoBehaviour::StartCoroutine.
//
//   Routine Blink() {
//       co_await WaitForSeconds{0.5f};   // resumes after Update in the frame the time is reached
//       co_await WaitForNextFrame{};      // after Update of the next frame
//       co_await WaitForEndOfFrame{};     // after the frame's layout, before deferred destroys
//       co_await WaitForFixedUpdate{};    // after the next fixed step (its FixedUpdate and triggers)
//       co_await WaitUntil{[this] { return ready; }};
//       co_await operation;               // a std::shared_ptr<AsyncOperation>: until it completes
//       co_await Other();                 // runs another routine to its end as part of this one
//   }
//
// The first step runs at once inside StartCoroutine. Every wait except the end of the frame
// resumes at the earliest in the frame after the one it began in; an operation already complete
// does not wait. A routine stops when its owner is destroyed or its object is deactivated.
// An exception escaping a routine is logged at error level and ends that routine.
// Write routines as member functions or as lambdas without captures that take what they need as
// parameters: a lambda's captures live in the lambda object, which may die before the routine.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace Engine {

struct RoutineEntry;

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<promise_type> parent{};

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool valid() const { return bool(handle_); }
    // Hands the coroutine frame over to the caller (the runner).
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it, starting at once, as a step of the awaiting routine.
    struct Awaiter {
        Handle child;
        ~Awaiter();
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_{};
};

// Identifies a started routine, for StopCoroutine. Zero is none.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Coroutine, Coroutine) = default;
};

// Awaitables. Each records what the running routine waits for; the runner resumes it.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Resumes after the next fixed step's FixedUpdate and trigger step; a frame without fixed steps
// keeps it waiting. From inside a fixed step it waits for the following one.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Scaled time: the frame deltas are summed in single precision from the next frame on, and the
// routine resumes in the first frame where the sum reaches `seconds`.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// As WaitForSeconds with unscaled frame deltas.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Checked once per frame after Update, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
struct WaitForOperation {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return !operation || operation->isDone(); }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

template <class T>
requires std::is_base_of_v<AsyncOperation, T> WaitForOperation
operator co_await(std::shared_ptr<T> operation) {
    return WaitForOperation{std::move(operation)};
}

}  // namespace Engine
