#pragma once
// The preloader's worker: walks its list from the last entry to the first, a few entries per
// frame, parks each template in the object pool or starts each sound clip's load, and reports
// once every entry is counted. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/assets/PreLoadRes.h"
#include "framework/core/CallBack.h"

namespace Corvane {

class LoadCore {
public:
    static constexpr int32_t kCompactRate = 5;  // entries per frame in compact mode
    static constexpr int32_t kNormalRate = 1;

    explicit LoadCore(CallBack finished) : _finishedCall(std::move(finished)) {}

    float FillAmount = 0;  // 0..1
    std::vector<PreLoadRes> preList;
    int32_t loadRate = kNormalRate;
    bool IsStart = false;
    float max = 0;
    float current = 0;
    int32_t currIndex = -1;  // the next entry, counting down
    CallBack _finishedCall;
    PreLoadRes tempResDef;  // the entry being loaded

    // Runs a copy of `list` (replacing any list still running). An empty list runs nothing and
    // reports nothing.
    void Start(const std::vector<PreLoadRes>& list, bool compact);
    // One frame's slice: up to loadRate entries, each counted at once.
    void RunLoadHandle();
    // A clip ("audio") starts its asynchronous load; anything else not idle in the pool is
    // loaded now, copied and parked there as a reserve.
    void LoadOneRes(const PreLoadRes& entry);
    // Counts one entry; after the last the list is dropped and the completion runs.
    void OnLoadOneResFinished(const std::string& name);

    // Not used by the system.
    void UpdateFill();
    void Update();
};

}  // namespace Corvane
