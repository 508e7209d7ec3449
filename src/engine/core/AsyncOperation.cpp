/*
 * Runs each registered callback once, on completion or immediately when added late.
 */
#include "engine/core/AsyncOperation.h"

#include <utility>

namespace Engine {

void AsyncOperation::AddCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!callback) return;
    if (done_) {
        callback(*this);
        return;
    }
    completed_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1.0f;
    // done_ is already set, so a callback added from inside a callback runs at once and leaves
    // this loop's list alone.
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& callback : callbacks) callback(*this);
}

}  // namespace Engine
