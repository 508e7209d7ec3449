#include "engine/core/TaskDelay.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
// Frame times are summed in floats: a wait due within this much of the clock is due.
constexpr double kSlack = 1e-6;
}  // namespace

std::shared_ptr<PendingTask> TaskDelay(int milliseconds, std::function<void()> call) {
    World* world = World::Current();
    if (!world) {
        Log::Error("TaskDelay: no world");
        auto task = std::make_shared<PendingTask>();
        task->completed = task->faulted = true;
        task->error = "no world";
        return task;
    }
    return world->timedTasks().Add(world->time().unscaledTime, milliseconds, std::move(call));
}

void TimedTaskQueue::Complete(PendingTask& task, const std::function<void()>& call) {
    task.completed = true;
    if (!call) {
        task.faulted = true;
        task.error = "no function to call";
        return;
    }
    try {
        call();
    } catch (const std::exception& e) {
        task.faulted = true;
        task.error = e.what();
    } catch (...) {
        task.faulted = true;
        task.error = "unknown exception";
    }
}

std::shared_ptr<PendingTask> TimedTaskQueue::Add(double now, int milliseconds, std::function<void()> call) {
    auto task = std::make_shared<PendingTask>();
    if (milliseconds == -1) return task;  // forever: never completes
    if (milliseconds < 0) {
        Log::Error("TaskDelay: invalid delay of " + std::to_string(milliseconds) + " ms");
        task->completed = task->faulted = true;
        task->error = "invalid delay";
        return task;
    }
    if (milliseconds == 0) {
        Complete(*task, call);
        return task;
    }
    waits_.emplace(std::pair{now + milliseconds / 1000.0, next_++}, Wait{std::move(call), task});
    return task;
}

void TimedTaskQueue::Run(double now) {
    // Waits added by a call are due no earlier than the next frame unless they are 0 (run inside).
    while (!waits_.empty() && waits_.begin()->first.first <= now + kSlack) {
        auto node = waits_.extract(waits_.begin());
        Complete(*node.mapped().task, node.mapped().call);
    }
}

}  // namespace Engine
