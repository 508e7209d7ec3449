#include "battle/LTimer.h"

#include <algorithm>

#include <string>

#include "battle/BattleLog.h"
#include "math/Wrap.h"

namespace Corvane {

int32_t LTimer::DelayCall(LFloat dtime, DelayedCall hander) {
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
    const bool anyRemoved = !remove.empty();  // most frames cancel nothing
    bool anyAlive = false;
    for (std::size_t i = 0; i < n; ++i) {
        LDelayItem& item = HanderCache[i];
        if (anyRemoved && std::find(remove.begin(), remove.end(), item.id) != remove.end()) {
            item.enable = false;
        } else if (item.enable) {
            item.runTime = LFloat(true, Wrap::Add(item.runTime._val, frameTime._val));
            anyAlive = true;
        }
    }
    if (n > 0 && !anyAlive) {
        HanderCache.clear();
        ++reshapeCount_;
    }
    remove.clear();
}

void LTimer::LateUpdate() {
    // Newest to oldest over the calls present when the pass starts. A due call is invoked, a
    // disabled one dropped; both are marked at their visit and leave the list in one sweep after
    // the pass, which is what removing each at its index would leave (the calls a handler
    // schedules lie above the pass).
    const std::size_t n = HanderCache.size();
    const uint32_t shapeAtStart = reshapeCount_;
    bool anyDropped = false;
    for (std::size_t i = n; i-- > 0;) {
        LDelayItem& item = HanderCache[i];
        if (item.enable && item.IsFinished()) {
            anyDropped = item.dropped = true;
            // The handler may schedule (growing the list) or clear it: take it out first.
            DelayedCall hander = std::move(item.hander);
            try {
                if (hander) hander();
            } catch (...) {
                KeepFailed(i, std::move(hander), n, shapeAtStart);
                throw;
            }
            // A handler that cleared or swept this timer (RemoveAll, or a pass of its own) ends
            // this pass: the indexes it would go on with no longer name the same calls.
            if (reshapeCount_ != shapeAtStart) return;
        } else if (!item.enable) {
            anyDropped = item.dropped = true;
        }
    }
    if (anyDropped) Sweep(n);
}

void LTimer::Sweep(std::size_t n) {
    auto end = HanderCache.begin() + static_cast<std::ptrdiff_t>(n);
    HanderCache.erase(
        std::remove_if(HanderCache.begin(), end, [](const LDelayItem& item) { return item.dropped; }), end);
    ++reshapeCount_;
}

// A handler that failed leaves the pass; its call is removed only after it returns, so it stays
// (due, to be tried again) and the calls this pass already handled leave as they would have.
void LTimer::KeepFailed(std::size_t index, DelayedCall hander, std::size_t n, uint32_t shapeAtStart) {
    if (reshapeCount_ != shapeAtStart) {  // the handler cleared or swept the list itself
        BattleLog::Error("LTimer: a delayed call failed after it cleared its timer");
        return;
    }
    BattleLog::Error("LTimer: delayed call " + std::to_string(HanderCache[index].id) +
                     " failed; it is kept and the firing pass ends");
    HanderCache[index].hander = std::move(hander);
    HanderCache[index].dropped = false;
    Sweep(n);
}

void LTimer::RemoveAll() {
    HanderCache.clear();
    remove.clear();
    ++reshapeCount_;
}

}  // namespace Corvane
