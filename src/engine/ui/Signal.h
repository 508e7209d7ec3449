#pragma once
// An event of a UI component (a button's click, a toggle's value change) with two kinds of
// listeners: authored ones, wired with the component in its page, and run-time ones, added by
// code. RemoveAllListeners removes only the run-time ones. Invoke calls the authored listeners,
// then the run-time ones, over a snapshot: a listener added or removed during the call takes
// effect from the next one. An exception escaping a listener is logged; the others still run.
// A copy (a component copied with its object) keeps the authored listeners only; a move keeps all.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;  // 0 is never an id

    Signal() = default;
    Signal(const Signal& other) : authored_(other.authored_), nextId_(other.nextId_) {}
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&&) noexcept = default;
    Signal& operator=(const Signal& other) {
        if (this != &other) {
            authored_ = other.authored_;
            runtime_.clear();
            nextId_ = other.nextId_;
        }
        return *this;
    }

    ListenerId AddListener(Listener listener) { return Add(runtime_, std::move(listener)); }
    // Removing an id that is not (or no longer) there does nothing.
    void RemoveListener(ListenerId id) {
        std::erase_if(runtime_, [&](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { runtime_.clear(); }
    int listenerCount() const { return int(runtime_.size()); }

    ListenerId AddPersistentListener(Listener listener) { return Add(authored_, std::move(listener)); }
    int GetPersistentEventCount() const { return int(authored_.size()); }

    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<const Listener>> snapshot;
        snapshot.reserve(authored_.size() + runtime_.size());
        for (const Entry& e : authored_) snapshot.push_back(e.listener);
        for (const Entry& e : runtime_) snapshot.push_back(e.listener);
        for (const auto& listener : snapshot) {
            try {
                (*listener)(args...);
            } catch (const std::exception& error) {
                Log::Error(std::string("exception in a signal listener: ") + error.what());
            } catch (...) {
                Log::Error("unknown exception in a signal listener");
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<const Listener> listener;
    };
    ListenerId Add(std::vector<Entry>& list, Listener listener) {
        if (!listener) return 0;
        const ListenerId id = nextId_++;
        list.push_back({id, std::make_shared<const Listener>(std::move(listener))});
        return id;
    }

    std::vector<Entry> authored_;
    std::vector<Entry> runtime_;
    ListenerId nextId_ = 1;
};

}  // namespace Engine
