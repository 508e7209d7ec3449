/*
 * Passes calls out to the bound native side and brings its messages back to the main thread. All
 * of it shares one process-wide State, in which only the queue is locked; the native pointer and
 * the receiver table are used without the lock and so belong to the main thread. Send appends to
 * the queue from whatever thread it is called on. Register hooks Deliver into the current world's
 * input phase, where it takes the whole queue and hands the messages out by object name.
 */
#include "engine/android/AndroidJava.h"

#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine::Android {

namespace {

struct Message {
    std::string object;
    std::string method;
    std::string text;
};

struct State {
    INative* native = nullptr;  // main thread
    std::mutex lock;            // guards queue
    std::deque<Message> queue;
    std::map<std::string, AndroidMessages::Receiver, std::less<>> receivers;  // main thread
    std::vector<uint32_t> hookedWorlds;                                       // main thread
};

// A function-local static is made on first use, and the language makes that safe between threads,
// so Send may be the first to reach it.
State& S() {
    static State state;
    return state;
}

}  // namespace

std::string Describe(const Value& value) {
    struct Visitor {
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v) + "L"; }
        std::string operator()(double v) const {
            // to_string gives six decimals, so 0.0000004 comes out as "0.0d"; the text is for
            // reading, not for getting the value back.
            std::string text = std::to_string(v);
            // Shortest fixed text: "0.500000" -> "0.5", "2.000000" -> "2.0".
            while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
            return text + "d";
        }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
    };
    return std::visit(Visitor{}, value);
}

std::string Describe(std::string_view method, const Args& args) {
    std::string text(method);
    text += "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ", ";
        text += Describe(args[i]);
    }
    return text + ")";
}

void AndroidJava::Bind(INative* native) { S().native = native; }
INative* AndroidJava::Bound() { return S().native; }

// An empty optional means the call was not made. A call that was made but answered nothing comes
// back as a Result holding monostate, so callers can tell the two apart.
std::optional<Result> AndroidJava::Call(INative* target, std::string_view method, const Args& args) {
    if (target == nullptr) {
        Log::Warning("android: no activity, call skipped: " + Describe(method, args));
        return std::nullopt;
    }
    return target->CallActivity(method, args);
}

std::optional<Result> AndroidJava::CallActivity(std::string_view method, const Args& args) {
    return Call(S().native, method, args);
}

std::optional<Result> AndroidJava::CallStatic(std::string_view className, std::string_view method,
                                              const Args& args) {
    if (S().native == nullptr) {
        Log::Warning("android: no native side, call skipped: " + std::string(className) + "." +
                     Describe(method, args));
        return std::nullopt;
    }
    return S().native->CallStatic(className, method, args);
}

void AndroidMessages::Send(std::string objectName, std::string method, std::string text) {
    std::lock_guard lock(S().lock);
    S().queue.push_back({std::move(objectName), std::move(method), std::move(text)});
}

// With no current world the receiver is stored but nothing is hooked; messages then stay queued
// until a later Register or HookIntoFrame finds a world, or Deliver is called directly.
void AndroidMessages::Register(std::string objectName, Receiver receiver) {
    S().receivers[std::move(objectName)] = std::move(receiver);
    if (World* world = World::Current()) HookIntoFrame(*world);
}

void AndroidMessages::Unregister(std::string_view objectName) {
    auto it = S().receivers.find(objectName);
    if (it != S().receivers.end()) S().receivers.erase(it);
}

void AndroidMessages::HookIntoFrame(World& world) {
    // A world hooked twice would run Deliver twice in a frame, and a message sent during the first
    // run would go out in the second instead of waiting for the next frame.
    for (uint32_t serial : S().hookedWorlds)
        if (serial == world.serial()) return;
    world.AddFrameHook(FramePhase::Input, [] { Deliver(); });
    S().hookedWorlds.push_back(world.serial());
}

void AndroidMessages::Deliver() {
    std::deque<Message> batch;
    {
        std::lock_guard lock(S().lock);
        // The swap keeps the lock short and lets receivers run without it. A receiver that calls
        // Send would otherwise lock a mutex its own thread already holds.
        batch.swap(S().queue);
    }
    for (Message& m : batch) {
        // Looked up anew for each message, so a receiver added or removed while handling one
        // message counts for the rest of the batch.
        auto it = S().receivers.find(m.object);
        if (it == S().receivers.end()) {
            Log::Warning("android: no receiver \"" + m.object + "\", message dropped: " + m.method);
            continue;
        }
        // A copy: the receiver may replace or remove itself.
        const Receiver receiver = it->second;
        try {
            receiver(m.method, m.text);
        } catch (const std::exception& e) {
            Log::Error("android: " + m.object + "." + m.method + " failed: " + e.what());
        } catch (...) {
            Log::Error("android: " + m.object + "." + m.method + " failed");
        }
    }
}

size_t AndroidMessages::Pending() {
    std::lock_guard lock(S().lock);
    return S().queue.size();
}

// The hooked worlds are kept on purpose: their hooks still stand, and forgetting the serials would
// let the next Register add a second one. The bound native side stays bound too.
void AndroidMessages::Reset() {
    {
        std::lock_guard lock(S().lock);
        S().queue.clear();
    }
    S().receivers.clear();
}

}  // namespace Engine::Android
