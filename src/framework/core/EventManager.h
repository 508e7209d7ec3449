#pragma once
// The global event bus: an id of B_EventType to a chain of handlers taking one payload.
//
// Threads: registering and raising are safe from any thread. A handler belongs to the thread
// that registered it. Raised on that thread, it runs at once, inside Notify. Handlers of the
// main thread raised from another thread (the headless battle thread) are not run there: the
// notification is queued and reaches them in DispatchPending, which the main thread runs once
// per frame, in raising order. Handlers of other threads run on the raising thread.
// A payload that crosses to the main thread that way must stay valid until the next frame:
// pass values or handles, not pointers to objects the raising thread may free.
#include <any>

#include "engine/core/World.h"
#include "framework/core/B_EventType.h"
#include "framework/core/Delegate.h"

namespace Corvane {

class EventManager {
public:
    using Handler = Delegate<const std::any&>;

    static void Regist(B_EventType type, const Handler& handler);
    static void UnRegist(B_EventType type, const Handler& handler);
    // Runs the type's chain with `data`. A run works on the handlers present when it started.
    // A handler's exception ends the run and reaches the raiser.
    static void Notify(B_EventType type, const std::any& data = {});

    // Main thread, once per frame: delivers the notifications raised on other threads to the
    // main thread's handlers. A handler's exception, of any type, is logged; the other handlers
    // and the other notifications are delivered all the same.
    static void DispatchPending();

    // Makes the calling thread the main thread (the one whose frame runs DispatchPending).
    // Until called, the thread that first used the bus is the main thread.
    static void BindMainThread();

    // Makes the calling thread the main thread and runs DispatchPending in the world's phase
    // for thread results, every frame. The "StartUp" command calls it for the current world; a
    // further call for the same world adds no second hook and answers the first one's id.
    static Engine::World::HookId HookIntoFrame(Engine::World& world);
};

}  // namespace Corvane
