#include "battle/LTimer.h"

#include <algorithm>

#include "math/Wrap.h"

namespace Corvane {

int32_t LTimer::DelayCall(LFloat dtime, CallBack hander) {
    timerId = Wrap::Add(timerId, 1);
    LDelayItem item;
    item.id = timerId;
    item.dTime = dtime;
    item.hander = std::move(hander);
    HanderCache.push_back(std::move(item));
    return timerId;
}

void LTimer::Update(LFloat frameTime) {
    const std::size_t n = HanderCache.size();
    bool anyAlive = false;
    for (std::size_t i = 0; i < n; ++i) {
        LDelayItem& item = HanderCache[i];
        if (std::find(remove.begin(), remove.end(), item.id) != remove.end()) {
            item.enable = false;
        } else if (item.enable) {
            item.runTime = LFloat(true, Wrap::Add(item.runTime._val, frameTime._val));
            anyAlive = true;
        }
    }
    if (n > 0 && !anyAlive) HanderCache.clear();
    remove.clear();
}

void LTimer::LateUpdate() {
    // Newest to oldest over the calls present when the pass starts. A due call is invoked, a
    // disabled one dropped; both leave the list in one sweep after the pass, which is what
    // removing each at its index would leave (the calls a handler schedules lie above the pass).
    const std::size_t n = HanderCache.size();
    const uint32_t clearsAtStart = clearCount_;
    bool anyDropped = false;
    for (std::size_t i = n; i-- > 0;) {
        LDelayItem& item = HanderCache[i];
        if (item.enable && item.IsFinished()) {
            anyDropped = true;
            // The handler may schedule (growing the list) or clear it: take it out first.
            CallBack hander = std::move(item.hander);
            if (hander) hander();
            if (clearCount_ != clearsAtStart) return;
        } else if (!item.enable) {
            anyDropped = true;
        }
    }
    if (!anyDropped) return;
    // Nothing a handler does changes enable, runTime or dTime of a call already there.
    auto end = HanderCache.begin() + static_cast<std::ptrdiff_t>(n);
    auto kept = std::remove_if(HanderCache.begin(), end,
                               [](const LDelayItem& item) { return !item.enable || item.IsFinished(); });
    HanderCache.erase(kept, end);
}

void LTimer::RemoveAll() {
    HanderCache.clear();
    remove.clear();
    ++clearCount_;
}

}  // namespace Corvane
