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
    const uint32_t clearsAtStart = clearCount_;
    for (std::size_t i = HanderCache.size(); i-- > 0;) {
        LDelayItem& item = HanderCache[i];
        if (item.enable && item.IsFinished()) {
            // The handler may schedule (growing the list) or clear it: take it out first and look
            // the slot up again afterwards.
            CallBack hander = std::move(item.hander);
            if (hander) hander();
            if (clearCount_ != clearsAtStart) return;
            HanderCache.erase(HanderCache.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (!item.enable) {
            HanderCache.erase(HanderCache.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void LTimer::RemoveAll() {
    HanderCache.clear();
    remove.clear();
    ++clearCount_;
}

}  // namespace Corvane
