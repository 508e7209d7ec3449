#pragma once
// The Android native side as the engine presents it: calls to the current activity by method
// name with an ordered list of typed values, calls to a native class's static method by class
// name, and the messages the native side sends back to named engine objects.
//
// Outgoing calls are made on the main thread and wait for their answer. With no native side
// bound (every desktop run without the simulator) a call is logged and skipped. A method the
// native side does not implement raises AndroidCallError to the caller.
//
// Inbound messages (object name, method, one text) may be sent from any thread; they are queued
// and delivered on the main thread in the frame's thread-results phase, each to the receiver
// registered under its object name. A message sent while the queue is being delivered waits for
// the next frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class World;

namespace Android {

// One boxed argument.
using Value = std::variant<int32_t, int64_t, double, bool, std::string>;
using Args = std::vector<Value>;
using Bytes = std::vector<uint8_t>;
// What a call answers: nothing, or an int, a bool, a text or bytes.
using Result = std::variant<std::monostate, int32_t, bool, std::string, Bytes>;

// The platform's error for a call the native side cannot make.
class AndroidCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The native side: the current activity and the native classes.
class INative {
public:
    virtual ~INative() = default;
    virtual Result CallActivity(std::string_view method, const Args& args) = 0;
    virtual Result CallStatic(std::string_view className, std::string_view method, const Args& args) = 0;
};

// The text of one value as logs and records show it: int32 "7", int64 "7L", double "0.5d",
// bool "true", text in double quotes.
std::string Describe(const Value& value);
// "Method(arg, arg)".
std::string Describe(std::string_view method, const Args& args);

class AndroidJava {
public:
    // Binds the native side (null: none). Not owned; it must outlive its binding.
    static void Bind(INative* native);
    static INative* Bound();

    // A call to the activity `target` (taken from Bound() earlier); nullopt (logged) when null.
    static std::optional<Result> Call(INative* target, std::string_view method, const Args& args = {});
    // The current activity's method; nullopt (logged) when no native side is bound.
    static std::optional<Result> CallActivity(std::string_view method, const Args& args = {});
    // A native class's static method; nullopt (logged) when no native side is bound.
    static std::optional<Result> CallStatic(std::string_view className, std::string_view method,
                                            const Args& args = {});
};

class AndroidMessages {
public:
    using Receiver = std::function<void(std::string_view method, const std::string& text)>;

    // Any thread: queues one message for the object of that name.
    static void Send(std::string objectName, std::string method, std::string text);

    // Main thread: the receiver of the object's messages (replacing an earlier one); delivery is
    // hooked into the current world's frame once per world.
    static void Register(std::string objectName, Receiver receiver);
    static void Unregister(std::string_view objectName);

    // Main thread: delivers the messages queued before the call, in sending order. A message for
    // an object with no receiver is logged and dropped. A receiver's exception is logged; the
    // other messages are delivered all the same.
    static void Deliver();
    // Hooks Deliver into the world's thread-results phase; a second call for the same world adds
    // nothing.
    static void HookIntoFrame(World& world);

    static size_t Pending();
    // Drops queued messages and receivers (a fresh run, tests).
    static void Reset();
};

}  // namespace Android
}  // namespace Engine
