#pragma once
// The millisecond wait: calls a function once a number of milliseconds of the engine's unscaled
// time has passed, on the main thread, in the frame's posted-task phase. A wait of 0 calls at once,
// inside the call; -1 waits forever; any other negative count is a failure of the wait itself
// (logged, never calls). A failure of the call (no function, or an exception it throws) ends the
// wait without a log line and is kept in the returned task.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Engine {

struct PendingTask {
    bool completed = false;  // ended, with or without a failure
    bool faulted = false;
    std::string error;
};

// In the current world; without one the wait fails with a log line.
std::shared_ptr<PendingTask> TaskDelay(int milliseconds, std::function<void()> call);

// The waits of one world, run by the world.
class TimedTaskQueue {
public:
    std::shared_ptr<PendingTask> Add(double now, int milliseconds, std::function<void()> call);
    // Calls every wait due at `now` (unscaled seconds), earliest first.
    void Run(double now);
    size_t count() const { return waits_.size(); }
    void Clear() { waits_.clear(); }

    // Runs `call` and records the outcome in `task`.
    static void Complete(PendingTask& task, const std::function<void()>& call);

private:
    struct Wait {
        std::function<void()> call;
        std::shared_ptr<PendingTask> task;
    };
    // Keyed by (due time, order of asking): earliest first, ties in asking order.
    std::map<std::pair<double, uint64_t>, Wait> waits_;
    uint64_t next_ = 0;
};

}  // namespace Engine
