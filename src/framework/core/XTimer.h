#pragma once
// A list of delayed callbacks measured in seconds of frame time. Its owner advances it once per
// frame (Update) and, after all of the frame's updates, fires what is due (LateUpdate).
// Time accumulates in single precision per item: a 1 s delay at 0.1 s frames fires in the
// tenth frame. Main thread only.
#include <cstdint>
#include <vector>

#include "framework/core/CallBack.h"

namespace Corvane {

struct DelayItem {
    int32_t id = 0;
    bool enable = true;
    float dTime = 0;    // the delay, seconds
    float runTime = 0;  // seconds accumulated so far
    CallBack hander;
    bool IsFinished() const { return dTime <= runTime; }
};

class XTimer {
public:
    // Schedules `hander` after `dtime` seconds; returns its id. Ids start at 1 and are never
    // reused, also not after RemoveAll.
    int32_t DelayCall(float dtime, CallBack hander);
    // Cancels at the next advance step: an item already due still runs in this frame's fire
    // step (callers rely on that order).
    void Remove(int32_t id);
    // Empties the item list and the pending cancellations at once.
    void RemoveAll();

    // The advance step: pending cancellations disable their items, the enabled items
    // accumulate `frameTime`; when nothing was left to accumulate the list is emptied.
    void Update(float frameTime);
    // The fire step, last item to first: disabled items are dropped, due items run, then go.
    // Items a callback adds run in a later fire step.
    void LateUpdate();

    int32_t timerId = 0;
    std::vector<DelayItem> HanderCache;
    std::vector<int32_t> remove;

private:
    uint64_t clears_ = 0;  // counts RemoveAll, so a fire step sees a callback empty the list
    bool firing_ = false;
};

}  // namespace Corvane
