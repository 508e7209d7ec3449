#pragma once
// An ordered chain of handlers run as one multicast call: adding appends, a run invokes in the
// order added (a handler added twice runs twice), removing takes away the most recently added
// equal handler. The chain is copy-on-write: a run works on the entries present when it
// started, so a handler that adds or removes handlers mid-run cannot disturb it, and taking a
// snapshot allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "framework/core/Delegate.h"

namespace Corvane {

template <class... Args>
class HandlerChain {
public:
    using Handler = Delegate<Args...>;
    struct Entry {
        Handler handler;
        std::thread::id owner;  // the thread that added it
    };
    using Snapshot = std::shared_ptr<const std::vector<Entry>>;

    void Add(const Handler& handler, std::thread::id owner = std::this_thread::get_id()) {
        auto next = Copy();
        next->push_back(Entry{handler, owner});
        entries_ = std::move(next);
    }

    // Removes the most recently added entry equal to `handler`; false when there is none.
    bool Remove(const Handler& handler) {
        if (!entries_) return false;
        auto it = std::find_if(entries_->rbegin(), entries_->rend(),
                               [&](const Entry& e) { return e.handler == handler; });
        if (it == entries_->rend()) return false;
        entries_ = Copy(static_cast<size_t>(std::distance(it, entries_->rend()) - 1));
        return true;
    }

    void Clear() { entries_.reset(); }
    bool Empty() const { return !entries_ || entries_->empty(); }
    Snapshot Entries() const { return entries_; }

    // Runs every live entry of the current snapshot; a handler's exception ends the run and
    // reaches the caller.
    void Invoke(Args... args) const {
        Snapshot run = entries_;
        if (!run) return;
        for (const Entry& e : *run) {
            if (e.handler.Alive()) e.handler(args...);
        }
    }

private:
    // A fresh copy to modify, without the entries of this thread whose targets are gone
    // (another thread's targets are only ever checked on that thread).
    std::shared_ptr<std::vector<Entry>> Copy(size_t skip = SIZE_MAX) const {
        auto next = std::make_shared<std::vector<Entry>>();
        if (entries_) {
            const std::thread::id self = std::this_thread::get_id();
            next->reserve(entries_->size() + 1);
            for (size_t i = 0; i < entries_->size(); ++i) {
                const Entry& e = (*entries_)[i];
                if (i != skip && (e.owner != self || e.handler.Alive())) next->push_back(e);
            }
        }
        return next;
    }

    Snapshot entries_;
};

}  // namespace Corvane
