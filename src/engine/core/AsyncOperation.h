#pragma once
// An operation that finishes in a later frame (a scene load, a bundle open). The producer calls
// Complete(); routines can co_await it and other code can add completion callbacks.
// Shared by the producer and its waiters: hold it by std::shared_ptr.
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    // 0 to 1; 1 once done.
    float progress() const { return progress_; }
    void SetProgress(float progress) { progress_ = done_ ? 1.0f : progress; }

    // Runs `callback` when the operation completes; at once when it has completed already.
    void AddCompleted(std::function<void(AsyncOperation&)> callback);

    // Marks the operation done and runs the completion callbacks in the order they were added.
    // A second call does nothing.
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

}  // namespace Engine
