/*
 * Runs coroutines as polled entries. Start gives a routine an entry and runs its first step; each
 * co_await then records in that entry what to wait for and the earliest frame, fixed step or
 * end-of-frame pass that may resume it. The phase methods scan the entries and call Resume on the
 * ones that are due, which continues the innermost routine of the chain. A routine that ends,
 * fails or is stopped goes through Finish, which destroys its frames at once, while the entry
 * itself stays until Compact can erase it outside any phase.
 */
#include "engine/core/RoutineRunner.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace Engine {

// --- Routine -------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // A Routine owns its coroutine frame, so the frame held before must be destroyed or it
        // would leak; the self-move check keeps it from destroying the one it is about to take.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Reached when a routine has ended. A nested one hands control straight to its parent and makes it
// the leaf again. After a failure the parent is not continued: control returns to Resume, which
// finishes the whole chain, so an exception in a nested routine also ends the routines awaiting
// it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && p.entry && !p.entry->failed) {
        p.entry->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrowing is the way to get at the message of the exception being handled; the second
        // catch keeps other types from escaping and leaves the default text.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("routine ended by an exception: " + what);
    if (entry) entry->failed = true;
}

Routine::Awaiter::~Awaiter() {
    // The awaiter lives in the awaiting routine's frame, so destroying a parent also destroys its
    // child, down the whole chain.
    if (child) child.destroy();
}

// The child shares its parent's entry, so waits inside it are recorded for the whole chain, and as
// the leaf it is the one later phases resume. Returning its handle starts it at once.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.parent = parent;
    cp.entry = parent.promise().entry;
    if (cp.entry) cp.entry->leaf = child;
    return child;
}

// --- Awaitables ----------------------------------------------------------------------------

namespace {
RoutineEntry* EntryOf(Routine::Handle h) { return h.promise().entry; }
}  // namespace

bool WaitForNextFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineEntry* e = EntryOf(h);
    // Without an entry no runner could resume the routine, so false lets it carry on without
    // waiting. The other awaitables do the same.
    if (!e) return false;
    e->runner->WaitNextFrame(*e);
    return true;
}
bool WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineEntry* e = EntryOf(h);
    if (!e) return false;
    e->runner->WaitEndOfFrame(*e);
    return true;
}
bool WaitForFixedUpdate::await_suspend(Routine::Handle h) const noexcept {
    RoutineEntry* e = EntryOf(h);
    if (!e) return false;
    e->runner->WaitFixedStep(*e);
    return true;
}
bool WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineEntry* e = EntryOf(h);
    if (!e) return false;
    e->runner->WaitSeconds(*e, seconds, false);
    return true;
}
bool WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    RoutineEntry* e = EntryOf(h);
    if (!e) return false;
    e->runner->WaitSeconds(*e, seconds, true);
    return true;
}
bool WaitUntil::await_suspend(Routine::Handle h) noexcept {
    RoutineEntry* e = EntryOf(h);
    if (!e) return false;
    e->runner->WaitCondition(*e, std::move(condition), false);
    return true;
}
bool WaitWhile::await_suspend(Routine::Handle h) noexcept {
    RoutineEntry* e = EntryOf(h);
    if (!e) return false;
    e->runner->WaitCondition(*e, std::move(condition), true);
    return true;
}
bool WaitForOperation::await_suspend(Routine::Handle h) noexcept {
    RoutineEntry* e = EntryOf(h);
    if (!e) return false;
    e->runner->WaitOperation(*e, std::move(operation));
    return true;
}

// --- Runner --------------------------------------------------------------------------------

RoutineRunner::~RoutineRunner() { Clear(); }

Coroutine RoutineRunner::Start(Routine routine, ComponentId owner) {
    if (!routine.valid()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.runner = this;
    e.id = nextId_++;
    e.owner = owner;
    e.root = routine.Release();
    e.leaf = e.root;
    // Must be set before Resume, because the awaitables of the first step find the runner through
    // it. The entry is held by pointer, so its address stays valid when entries_ grows.
    e.root.promise().entry = &e;
    entries_.push_back(std::move(entry));
    const Coroutine id{e.id};
    Resume(e);
    return id;
}

void RoutineRunner::Stop(Coroutine routine) {
    if (!routine) return;
    for (auto& e : entries_) {
        if (e->id == routine.id && !e->finished) {
            e->stopped = true;
            // A running routine cannot have its frame destroyed under it; it is only marked, and
            // Resume finishes it once control comes back.
            if (!e->running) Finish(*e);
            return;
        }
    }
}

void RoutineRunner::StopAll(ComponentId owner) {
    if (!owner) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.owner == owner && !e.finished) {
            e.stopped = true;
            if (!e.running) Finish(e);
        }
    }
}

size_t RoutineRunner::count() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e->finished ? 0 : 1;
    return n;
}

size_t RoutineRunner::CountOf(ComponentId owner) const {
    size_t n = 0;
    for (const auto& e : entries_) n += (!e->finished && e->owner == owner) ? 1 : 0;
    return n;
}

void RoutineRunner::Resume(RoutineEntry& e) {
    // The old wait is cleared before resuming, since the routine records its next wait during
    // resume() and clearing afterwards would wipe it.
    e.wait = RoutineWait::None;
    e.condition = nullptr;
    e.operation.reset();
    e.running = true;
    e.leaf.resume();
    e.running = false;
    if (e.failed || e.stopped || e.root.done()) Finish(e);
}

void RoutineRunner::Finish(RoutineEntry& e) {
    if (e.finished) return;
    // Set before the frame is destroyed, so that a destructor in the routine that leads back here
    // finds nothing left to do.
    e.finished = true;
    e.condition = nullptr;
    e.operation.reset();
    // Destroying the root destroys the nested routines it is awaiting.
    if (e.root) std::exchange(e.root, {}).destroy();
    e.leaf = {};
}

void RoutineRunner::RunAfterUpdate(float deltaTime, float unscaledDeltaTime) {
    ++phaseDepth_;
    // Resumed routines may start others and grow entries_, so the loop goes by index. A routine
    // started in this pass can be reached by it, but its targetFrame lies one frame ahead and
    // holds it back.
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.finished || e.running || e.stopped || frame_ < e.targetFrame) continue;
        bool ready = false;
        switch (e.wait) {
            case RoutineWait::NextFrame:
                ready = true;
                break;
            case RoutineWait::Seconds:
                e.elapsed += deltaTime;
                // With 0.5 s to wait and deltas of 0.2, the sum goes 0.2, 0.4, 0.6 and the third
                // frame resumes. The excess 0.1 is dropped, as the next wait starts again from 0.
                ready = e.elapsed >= e.seconds;
                break;
            case RoutineWait::RealSeconds:
                e.elapsed += unscaledDeltaTime;
                ready = e.elapsed >= e.seconds;
                break;
            case RoutineWait::Condition:
                try {
                    // invert is false for WaitUntil, which is ready on true, and true for
                    // WaitWhile, which is ready on false. An empty condition is never ready.
                    ready = bool(e.condition) && (e.condition() != e.invert);
                } catch (const std::exception& ex) {
                    Log::Error(std::string("routine condition failed: ") + ex.what());
                    Finish(e);
                    continue;
                }
                break;
            case RoutineWait::Operation:
                ready = !e.operation || e.operation->isDone();
                break;
            case RoutineWait::None:
            case RoutineWait::EndOfFrame:
            case RoutineWait::FixedStep:
                break;
        }
        if (ready && !e.finished) Resume(e);
    }
    --phaseDepth_;
    Compact();
}

void RoutineRunner::RunEndOfFrame() {
    // Counted up before the scan: with 5 passes done, a wait asks for pass 6 and this call makes
    // it 6. A routine that waits again during the scan asks for 7, so it cannot run twice in one
    // pass.
    ++endOfFramePhases_;
    ++phaseDepth_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.finished || e.running || e.stopped) continue;
        if (e.wait == RoutineWait::EndOfFrame && e.targetEndOfFrame <= endOfFramePhases_) Resume(e);
    }
    --phaseDepth_;
    Compact();
}

void RoutineRunner::RunFixedStep() {
    // Same scheme as the end of the frame, counted per fixed step, so two steps in one frame can
    // resume a routine twice.
    ++fixedSteps_;
    ++phaseDepth_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.finished || e.running || e.stopped) continue;
        if (e.wait == RoutineWait::FixedStep && e.targetFixedStep <= fixedSteps_) Resume(e);
    }
    --phaseDepth_;
    Compact();
}

void RoutineRunner::Compact() {
    // Erasing during a scan would shift the entries under its index and free the one in use, so
    // the outermost phase does it at its end.
    if (phaseDepth_ > 0) return;
    std::erase_if(entries_,
                  [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
}

void RoutineRunner::Clear() {
    for (auto& e : entries_) {
        e->stopped = true;
        if (!e->running) Finish(*e);
    }
    Compact();
}

void RoutineRunner::WaitNextFrame(RoutineEntry& e) {
    e.wait = RoutineWait::NextFrame;
    e.targetFrame = frame_ + 1;
}

void RoutineRunner::WaitEndOfFrame(RoutineEntry& e) {
    e.wait = RoutineWait::EndOfFrame;
    e.targetEndOfFrame = endOfFramePhases_ + 1;
}

void RoutineRunner::WaitFixedStep(RoutineEntry& e) {
    e.wait = RoutineWait::FixedStep;
    e.targetFixedStep = fixedSteps_ + 1;
}

void RoutineRunner::WaitSeconds(RoutineEntry& e, float seconds, bool realtime) {
    e.wait = realtime ? RoutineWait::RealSeconds : RoutineWait::Seconds;
    e.targetFrame = frame_ + 1;
    e.seconds = seconds;
    e.elapsed = 0;
}

void RoutineRunner::WaitCondition(RoutineEntry& e, std::function<bool()> condition, bool invert) {
    e.wait = RoutineWait::Condition;
    e.targetFrame = frame_ + 1;
    e.condition = std::move(condition);
    e.invert = invert;
}

void RoutineRunner::WaitOperation(RoutineEntry& e, std::shared_ptr<AsyncOperation> operation) {
    e.wait = RoutineWait::Operation;
    e.targetFrame = frame_ + 1;
    e.operation = std::move(operation);
}

}  // namespace Engine
