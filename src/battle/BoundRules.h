#pragma once
// A process-wide set of rules that tests may replace: read on every step of every role without a
// lock, rebound rarely (a rebinding must not overlap a battle being stepped).
#include <atomic>
#include <memory>
#include <mutex>

namespace Corvane {

template <class T>
class BoundRules {
public:
    // The bound rules, or defaults when none are bound.
    const T& Get(const T& defaults) const {
        const T* rules = current_.load(std::memory_order_acquire);
        return rules ? *rules : defaults;
    }
    // Binds rules (null restores the defaults).
    void Bind(std::shared_ptr<const T> rules) {
        std::lock_guard guard(lock_);
        current_.store(rules.get(), std::memory_order_release);
        rules_ = std::move(rules);
    }

private:
    std::mutex lock_;
    std::shared_ptr<const T> rules_;  // keeps the bound rules alive
    std::atomic<const T*> current_{nullptr};
};

}  // namespace Corvane
