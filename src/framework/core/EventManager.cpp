/*
 * Carries events to the handlers registered under their id, through one process-wide Bus. Notify
 * runs handlers at once, except that off the main thread those owned by the main thread are put
 * off: the event is queued and DispatchPending delivers it there. HookIntoFrame binds the main
 * thread and has a world's input phase call DispatchPending. The bus mutex guards chains, queue
 * and thread id, and is released before handlers run, so a handler may itself call Regist or
 * Notify without deadlock.
 */
#include "framework/core/EventManager.h"

#include <array>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/HandlerChain.h"
#include "framework/core/UtilLua.h"

namespace Corvane {

namespace {

using Chain = HandlerChain<const std::any&>;

struct Pending {
    B_EventType type;
    std::any data;
};

struct Bus {
    std::mutex lock;
    std::array<Chain, kB_EventTypeCount> chains;
    std::deque<Pending> pending;
    // Starts as the thread that first touches the bus, until BindMainThread replaces it.
    std::thread::id mainThread = std::this_thread::get_id();
};

Bus& TheBus() {
    static Bus bus;
    return bus;
}

// The id indexes the chains array, so one outside 0 to 60 must be turned away before any access.
bool CheckType(B_EventType type, const char* what) {
    if (IsValidEventType(type)) return true;
    UtilLua::LogError(std::string("EventManager.") + what + ": unknown event id " +
                      std::to_string(static_cast<int32_t>(type)));
    return false;
}

void LogHandlerFailure(B_EventType type, const char* what) {
    UtilLua::LogError("EventManager: handler of event " + std::to_string(static_cast<int32_t>(type)) +
                      " failed: " + what);
}

}  // namespace

void EventManager::Regist(B_EventType type, const Handler& handler) {
    if (!CheckType(type, "Regist") || !handler) return;
    Bus& bus = TheBus();
    std::lock_guard guard(bus.lock);
    bus.chains[static_cast<size_t>(type)].Add(handler);
}

void EventManager::UnRegist(B_EventType type, const Handler& handler) {
    if (!CheckType(type, "UnRegist")) return;
    Bus& bus = TheBus();
    std::lock_guard guard(bus.lock);
    bus.chains[static_cast<size_t>(type)].Remove(handler);
}

void EventManager::Notify(B_EventType type, const std::any& data) {
    if (!CheckType(type, "Notify")) return;
    Bus& bus = TheBus();
    Chain::Snapshot run;
    std::thread::id mainThread;
    {
        std::lock_guard guard(bus.lock);
        run = bus.chains[static_cast<size_t>(type)].Entries();
        mainThread = bus.mainThread;
    }
    if (!run || run->empty()) return;
    const std::thread::id self = std::this_thread::get_id();
    bool forMain = false;
    for (const Chain::Entry& e : *run) {
        // On the main thread this test fails for each entry, so none is put off and nothing is
        // queued.
        if (self != mainThread && e.owner == mainThread) {
            forMain = true;
            continue;
        }
        if (e.handler.Alive()) e.handler(data);
    }
    if (forMain) {
        // One queued event serves however many handlers were put off. DispatchPending fetches the
        // chain again, so a handler removed in the meantime is not called.
        std::lock_guard guard(bus.lock);
        bus.pending.push_back(Pending{type, data});
    }
}

void EventManager::DispatchPending() {
    Bus& bus = TheBus();
    std::deque<Pending> batch;
    std::thread::id mainThread;
    {
        std::lock_guard guard(bus.lock);
        // Taking the whole queue bounds the work: an event queued while this batch runs waits for
        // the next call.
        batch.swap(bus.pending);
        mainThread = bus.mainThread;
    }
    if (std::this_thread::get_id() != mainThread) {
        UtilLua::LogError("EventManager.DispatchPending: called off the main thread");
        std::lock_guard guard(bus.lock);
        // Going backwards with push_front keeps the order: a batch of A, B and a newly queued C
        // end up as A, B, C.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) bus.pending.push_front(std::move(*it));
        return;
    }
    for (const Pending& p : batch) {
        Chain::Snapshot run;
        {
            std::lock_guard guard(bus.lock);
            run = bus.chains[static_cast<size_t>(p.type)].Entries();
        }
        if (!run) continue;
        for (const Chain::Entry& e : *run) {
            // Entries of other owners were left to Notify on the raising thread; running them here
            // would repeat them.
            if (e.owner != mainThread || !e.handler.Alive()) continue;
            // Nobody raised this on the main thread to catch the failure: it is logged, and the
            // other handlers and the rest of the frame's notifications are still delivered.
            try {
                e.handler(p.data);
            } catch (const std::exception& ex) {
                LogHandlerFailure(p.type, ex.what());
            } catch (...) {
                LogHandlerFailure(p.type, "an exception that is not a std::exception");
            }
        }
    }
}

void EventManager::BindMainThread() {
    Bus& bus = TheBus();
    std::lock_guard guard(bus.lock);
    bus.mainThread = std::this_thread::get_id();
}

Engine::World::HookId EventManager::HookIntoFrame(Engine::World& world) {
    BindMainThread();
    // One hook per world, told apart by the world's identity (an ended world's address may be
    // taken by the next one). Main thread only, like the frame.
    static std::vector<std::pair<uint32_t, Engine::World::HookId>> hooked;
    // A repeated call for the same world returns its existing hook instead of adding a second one.
    for (const auto& [serial, hook] : hooked) {
        if (serial == world.serial()) return hook;
    }
    const Engine::World::HookId hook =
        world.AddFrameHook(Engine::FramePhase::Input, [] { DispatchPending(); });
    hooked.emplace_back(world.serial(), hook);
    return hook;
}

}  // namespace Corvane
