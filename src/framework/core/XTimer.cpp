/*
 * Ages delayed callbacks in one list and fires those that are due. Remove only queues an id: the
 * next Update disables the matching item and the LateUpdate after it erases the item. RemoveAll
 * also raises a counter, by which a running LateUpdate learns that its index no longer holds.
 */
#include "framework/core/XTimer.h"

#include <algorithm>
#include <utility>

#include "framework/core/UtilLua.h"

namespace Corvane {

int32_t XTimer::DelayCall(float dtime, CallBack hander) {
    ++timerId;
    HanderCache.push_back(DelayItem{timerId, true, dtime, 0.0f, std::move(hander)});
    return timerId;
}

void XTimer::Remove(int32_t id) { remove.push_back(id); }

void XTimer::RemoveAll() {
    HanderCache.clear();
    remove.clear();
    ++clears_;
}

void XTimer::Update(float frameTime) {
    const size_t n = HanderCache.size();
    size_t counted = 0;
    for (size_t i = 0; i < n; ++i) {
        DelayItem& item = HanderCache[i];
        if (std::find(remove.begin(), remove.end(), item.id) != remove.end()) {
            item.enable = false;
        } else if (item.enable) {
            item.runTime += frameTime;
            ++counted;
        }
    }
    if (n > 0 && counted == 0) HanderCache.clear();
    // An id that matched no item is dropped here too, so a request never outlives one Update.
    remove.clear();
}

void XTimer::LateUpdate() {
    if (firing_) {
        UtilLua::LogError("XTimer.LateUpdate: called from one of its own callbacks; ignored");
        return;
    }
    firing_ = true;
    const uint64_t clears = clears_;
    // Going backwards keeps i valid: an erase shifts only items already visited or appended by a
    // callback.
    for (size_t i = HanderCache.size(); i-- > 0;) {
        DelayItem& item = HanderCache[i];
        if (!item.enable) {
            HanderCache.erase(HanderCache.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!item.IsFinished()) continue;
        // The callback may append (moving the list) or empty it: run a moved-out copy.
        CallBack hander = std::move(item.hander);
        if (hander) {
            try {
                hander();
            } catch (...) {
                firing_ = false;
                throw;
            }
        }
        // After RemoveAll, index i may be past the end or name a new item.
        if (clears_ != clears) break;
        HanderCache.erase(HanderCache.begin() + static_cast<std::ptrdiff_t>(i));
    }
    firing_ = false;
}

}  // namespace Corvane
