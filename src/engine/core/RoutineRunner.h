#pragma once
// Runs the routines of one world: starts them, resumes them in the frame's routine phases and
// stops them with their owners. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace Engine {

class RoutineRunner;

enum class RoutineWait { None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds, Condition, Operation };

// The state of one started routine (internal to the runner and the awaitables).
struct RoutineEntry {
    RoutineRunner* runner = nullptr;
    uint64_t id = 0;
    ComponentId owner{};
    Routine::Handle root{};
    Routine::Handle leaf{};  // the innermost routine of the chain, the one to resume
    RoutineWait wait = RoutineWait::None;
    int64_t targetFrame = 0;
    int64_t targetEndOfFrame = 0;
    int64_t targetFixedStep = 0;
    float seconds = 0;
    float elapsed = 0;
    bool invert = false;  // WaitWhile
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    bool running = false;
    bool stopped = false;
    bool failed = false;
    bool finished = false;
};

class RoutineRunner {
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Starts a routine owned by `owner` and runs its first step now.
    Coroutine Start(Routine routine, ComponentId owner);
    // Stops a routine; one that is running stops at its next wait. Unknown ids do nothing.
    void Stop(Coroutine routine);
    void StopAll(ComponentId owner);
    // Routines that have not ended.
    size_t count() const;
    size_t CountOf(ComponentId owner) const;

    // Frame phases, driven by the world.
    void BeginFrame(int64_t frame) { frame_ = frame; }
    void RunAfterUpdate(float deltaTime, float unscaledDeltaTime);
    void RunEndOfFrame();
    // After each fixed step: the routines waiting for it.
    void RunFixedStep();
    // Destroys every routine without running it further (world teardown).
    void Clear();

    // Called by the awaitables.
    void WaitNextFrame(RoutineEntry& e);
    void WaitEndOfFrame(RoutineEntry& e);
    void WaitFixedStep(RoutineEntry& e);
    void WaitSeconds(RoutineEntry& e, float seconds, bool realtime);
    void WaitCondition(RoutineEntry& e, std::function<bool()> condition, bool invert);
    void WaitOperation(RoutineEntry& e, std::shared_ptr<AsyncOperation> operation);

private:
    void Resume(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    void Compact();

    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
    int64_t endOfFramePhases_ = 0;
    int64_t fixedSteps_ = 0;
    int phaseDepth_ = 0;
};

}  // namespace Engine
