#pragma once
// The process-wide battle constants read from the discrete-data table, and the headless run: a
// battle played without presentation on a thread of its own, which is then the only stepper of
// TimerMgr, timed and logged.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "battle/BattleControllers.h"
#include "battle/GameCtrl.h"
#include "battle/IDiscreteData.h"
#include "framework/config/ConstDefine.h"
#include "math/LFloat.h"

namespace Corvane {

class BattleDataInfo;

class BattleMgr {
public:
    // Row ids of the constants in the discrete-data table.
    static constexpr int32_t CommonSkillId = 90000001;
    static constexpr int32_t AtkHeroSkillId = 90000004;
    static constexpr int32_t LvRatioId = 90000059;
    static constexpr int32_t StayRatioId = 90000060;
    static constexpr int32_t SlowRatioId = 90000061;
    static constexpr int32_t RefreshCheckEffectiveId = 90000079;
    static constexpr int32_t DeadRisingPushIntervalId = 90000080;
    static constexpr int32_t EffectLevelId = 90000121;
    static constexpr int32_t AttrLimitId = 90000152;

    // Written once before the first battle (Initialise), read by every battle afterwards.
    static std::vector<int32_t> CommonSkill;               // skill groups every role gets
    static std::vector<int32_t> AtkHeroSkill;              // skill groups every attacking hero gets
    static std::vector<int32_t> LvRatio;                   // [coefficient, cap] of the level-gap factor
    static std::vector<int32_t> StayRatio;                 // [divisor, cap] of the chapter-stay factor
    static LFloat SlowRatio;                               // speed of the other roles while a big skill plays
    static std::vector<int32_t> RefreshCheckEffective;     // by effect type: a refresh takes effect at once
    static std::vector<int32_t> DeadRisingPushInterval;    // wave intervals (s) of timed battles
    static std::vector<std::vector<int32_t>> EffectLevel;  // per effect type, the types ranked above it
    static std::array<std::array<int32_t, 2>, ConstDefine::AttrCount>
        AttrLimit;  // per attribute, [lowest, highest]

    // Applies the attribute-limit rule to one value: 99999 and above become INT32_MAX, below
    // -99998 INT32_MIN, anything else is kept.
    static void SetAttrLimit(int32_t& target, int32_t value);
    // For effect levels L: list t holds every j with L[t] < L[j], ascending; empty when L[t] <= 0.
    static std::vector<std::vector<int32_t>> BuildEffectLevel(const std::vector<int32_t>& levels);

    // Loads every constant from data, in the table order. A missing or short row raises a
    // BattleError naming it; the constants are then left as they were.
    static void Initialise(const IDiscreteData& data);
    // The same from the config tables' discrete-data table.
    static void Initialise(const DiscreteDataConfigMap& table);

    // What the headless run waits and measures with; tests give their own.
    struct Hooks {
        std::function<void()> sleep;        // between two frames; default 1 ms
        std::function<int64_t()> nowNanos;  // a monotonic clock; default steady_clock
        // After every frame, on the run's thread, with the run's battle and whether its result
        // has come (by then the battle has disposed itself); default none. Not timed.
        std::function<void(const GameCtrl& game, bool complete)> afterFrame;
    };

    BattleMgr();
    explicit BattleMgr(Hooks hooks, std::shared_ptr<const IControllerFactory> controllers = nullptr);
    ~BattleMgr();  // stops a run under way and waits for its thread
    BattleMgr(const BattleMgr&) = delete;
    BattleMgr& operator=(const BattleMgr&) = delete;

    // Starts a headless run of info (its seed is forced to 7845). Refused with a log line, false,
    // while another headless run holds the stepping. A failure while the battle is built is logged
    // and raised again.
    bool Do(std::shared_ptr<BattleDataInfo> info);
    // Ends a run whose battle does not end: the battle is disposed and the thread ends.
    void Stop();
    // Waits for the run's thread to end.
    void Wait();
    bool IsRunning() const { return running_.load(); }
    // The run's result has been delivered.
    bool IsComplete() const { return complete_.load(); }

    // The result callback of the headless battle: logs the time spent stepping and the result.
    void OnComplete(const BattleResult& result);
    // Time spent stepping the last run, in milliseconds.
    int64_t ElapsedMilliseconds() const;
    BattleResult LastResult() const;

private:
    void UpdateThread();
    void StartWatch();
    void StopWatch();

    Hooks hooks_;
    std::shared_ptr<const IControllerFactory> controllers_;
    std::shared_ptr<BattleDataInfo> info_;
    std::shared_ptr<GameCtrl> game_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> complete_{false};
    std::atomic<bool> stop_{false};

    mutable std::mutex resultLock_;
    BattleResult result_;
    // The stopwatch: only the frames' stepping counts, never the sleeps between them.
    std::atomic<int64_t> elapsedNanos_{0};
    int64_t watchStart_ = 0;
    bool watchRunning_ = false;
};

}  // namespace Corvane
