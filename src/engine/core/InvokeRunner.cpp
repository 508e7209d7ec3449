/*
 * Counts a list of timed calls down by the frame time and makes those that are due. Cancelling
 * only marks an entry, and the outermost Run erases the marked ones at its end, so the loop's
 * indices hold while calls add, cancel or run the list again. The queries skip marked entries.
 */
#include "engine/core/InvokeRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
// Frame times are summed in floats: an entry due within this much is due (60 frames of 1/60 s
// make one second).
constexpr float kSlack = 1e-5f;
}  // namespace

uint64_t InvokeRunner::Add(ComponentId owner, std::function<void()> call, float time, float repeatRate) {
    // Ids start at 1, so 0 can mean that nothing was added. An empty call or owner gets it without
    // a log line.
    if (!call || !owner) return 0;
    if (!std::isfinite(time) || time < 0 || !std::isfinite(repeatRate)) {
        Log::Error("InvokeRepeating: invalid time " + std::to_string(time) + " or rate " +
                   std::to_string(repeatRate) + "; nothing is invoked");
        return 0;
    }
    const uint64_t id = nextId_++;
    entries_.push_back({id, owner, std::move(call), time, repeatRate, false});
    return id;
}

void InvokeRunner::Cancel(uint64_t id) {
    for (Entry& e : entries_) {
        if (e.id == id) e.cancelled = true;
    }
}

void InvokeRunner::CancelAll(ComponentId owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) e.cancelled = true;
    }
}

bool InvokeRunner::IsInvoking(ComponentId owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.cancelled && e.owner == owner; });
}

size_t InvokeRunner::count() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void InvokeRunner::Run(float deltaTime) {
    ++depth_;
    // Entries added by a call wait for the next frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.cancelled) continue;
        // Looked up by id on each pass, so no pointer is kept between frames; an id that no longer
        // gives a Behaviour retires its entry.
        auto* owner = dynamic_cast<Behaviour*>(ResolveComponent(e.owner));
        if (!owner) {
            e.cancelled = true;
            continue;
        }
        // Must come before the subtraction, or the clock would run on while the behaviour is off.
        if (!owner->isActiveAndEnabled()) continue;
        e.remaining -= deltaTime;
        if (e.remaining > kSlack) continue;
        if (e.repeatRate > 0) {
            // Adding to the remainder keeps the rhythm: at a rate of 0.5, a call 0.1 late has its
            // next one due in 0.4. If it was 0.7 late the sum is -0.2, and the wait restarts at
            // 0.5.
            e.remaining += e.repeatRate;
            if (e.remaining <= kSlack) e.remaining = e.repeatRate;  // no catch-up
        } else {
            // Marked before the call, so a one-time entry no longer counts as invoking while its
            // own call runs.
            e.cancelled = true;
        }
        auto call = e.call;  // the call may add entries (moving the vector) or cancel this one
        try {
            // The entry reference may dangle after this, so nothing below may use it.
            call();
        } catch (const std::exception& ex) {
            Log::Error(std::string("exception in an invoked call: ") + ex.what());
        } catch (...) {
            Log::Error("unknown exception in an invoked call");
        }
    }
    // A nested Run must not erase, since that would shift the entries under the outer loop's
    // index.
    if (--depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace Engine
