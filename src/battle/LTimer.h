#pragma once
// Delayed calls in battle logic time: one list per battle and one per role. A frame runs two
// passes over it: the advance pass adds the frame time to every pending call, and the firing
// pass, run later in the same frame after every role has stepped, invokes the calls that are due.
// A call scheduled before a frame's advance pass with delay d fires in the firing pass of the
// k-th frame, k the smallest positive whole number with 50k >= d (zero and negative delays fire
// in the first); calls due in one pass fire newest first.
#include <cstdint>
#include <functional>
#include <vector>

#include "battle/DelayedCall.h"
#include "math/LFloat.h"

namespace Corvane {

using CallBack = std::function<void()>;

struct LDelayItem {
    int32_t id = 0;
    bool enable = true;
    LFloat dTime;    // delay, raw thousandths of a second
    LFloat runTime;  // logic time elapsed since scheduling
    DelayedCall hander;
    bool dropped = false;  // set by the firing pass that fired or dropped it; swept after that pass

    bool IsFinished() const { return runTime._val >= dTime._val; }
    void Excute() const {
        if (hander) hander();
    }
};

class LTimer {
public:
    // Schedules hander after dtime of logic time; returns the call's id (1, 2, 3, ... per timer).
    int32_t DelayCall(LFloat dtime, DelayedCall hander);

    // The advance pass: frameTime is added to every enabled call; calls cancelled since the last
    // pass are disabled; when no call is left alive the list is emptied.
    void Update(LFloat frameTime);

    // The firing pass: from the newest call to the oldest, a due call is invoked and dropped, a
    // disabled one dropped. Calls scheduled by a handler are not looked at in the same pass. A
    // handler that throws is logged and kept (still due), and its failure ends the pass and
    // propagates; the calls handled before it are dropped as usual.
    void LateUpdate();

    // Cancels a call at the next advance pass; an unknown id has no effect.
    void Remove(int32_t id) { remove.push_back(id); }

    // Drops every call at once. Called by a handler of this timer, it also ends the firing pass
    // under way (calls scheduled after it stay for the next frame).
    void RemoveAll();

    std::size_t Count() const { return HanderCache.size(); }
    const std::vector<LDelayItem>& Items() const { return HanderCache; }

private:
    void Sweep(std::size_t n);
    void KeepFailed(std::size_t index, DelayedCall hander, std::size_t n, uint32_t shapeAtStart);

    int32_t timerId = 0;
    std::vector<int32_t> remove;
    std::vector<LDelayItem> HanderCache;
    uint32_t reshapeCount_ = 0;  // clears and sweeps so far: a firing pass under way stops when it changes
};

}  // namespace Corvane
