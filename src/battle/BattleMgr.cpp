/*
 * Loads the battle constants from the discrete-data table and runs one battle headless on its own
 * thread. Do claims the stepping of all registered battles, builds the game on the calling thread
 * and starts UpdateThread, which steps until the battle's timer is no longer registered or Stop is
 * called. The result arrives through OnComplete on the way and is kept for LastResult. The
 * stepping claim is given back on each path that ends a run, so another run can start.
 */
#include "battle/BattleMgr.h"

#include <chrono>
#include <string>

#include "battle/BattleDataInfo.h"
#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/TimerMgr.h"
#include "framework/config/DiscreteDataConfigMap.h"
#include "math/Wrap.h"

namespace Corvane {

std::vector<int32_t> BattleMgr::CommonSkill;
std::vector<int32_t> BattleMgr::AtkHeroSkill;
std::vector<int32_t> BattleMgr::LvRatio;
std::vector<int32_t> BattleMgr::StayRatio;
LFloat BattleMgr::SlowRatio;
std::vector<int32_t> BattleMgr::RefreshCheckEffective;
std::vector<int32_t> BattleMgr::DeadRisingPushInterval;
std::vector<std::vector<int32_t>> BattleMgr::EffectLevel;
std::array<std::array<int32_t, 2>, ConstDefine::AttrCount> BattleMgr::AttrLimit{};

namespace {

// The headless battle plays with this seed, whatever its record holds.
constexpr int32_t kHeadlessSeed = 7845;

std::shared_ptr<const IDiscreteData::Rows> Row(const IDiscreteData& data, int32_t id) {
    std::shared_ptr<const IDiscreteData::Rows> row = data.GetConfig(id);
    if (!row || row->empty()) {
        throw BattleError("battle constants: discrete-data row " + std::to_string(id) +
                          " is missing or empty");
    }
    return row;
}

// Returns a copy, so the array outlives the shared row it came from.
std::vector<int32_t> FirstArray(const IDiscreteData& data, int32_t id) { return Row(data, id)->front(); }

std::string ResultText(const BattleResult& result) {
    std::string text = "[";
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (i > 0) text += ",";
        text += result[i] ? "true" : "false";
    }
    return text + "]";
}

}  // namespace

// Table values at the far ends mean no limit: 99999 and above become INT32_MAX, -99999 and below
// become INT32_MIN. 99998 and -99998 are still kept as they are.
void BattleMgr::SetAttrLimit(int32_t& target, int32_t value) {
    if (value >= 99999) {
        target = INT32_MAX;
    } else if (value < -99998) {
        target = INT32_MIN;
    } else {
        target = value;
    }
}

// For each index, lists the indices with a strictly higher level. Levels {1, 3, 0, 2} give {1, 3},
// {}, {} and {1}: index 2 is skipped because its level is not positive, and equal levels never
// list each other.
std::vector<std::vector<int32_t>> BattleMgr::BuildEffectLevel(const std::vector<int32_t>& levels) {
    std::vector<std::vector<int32_t>> ranked(levels.size());
    for (std::size_t t = 0; t < levels.size(); ++t) {
        if (levels[t] <= 0) continue;
        for (std::size_t j = 0; j < levels.size(); ++j) {
            if (levels[t] < levels[j]) ranked[t].push_back(static_cast<int32_t>(j));
        }
    }
    return ranked;
}

// Everything is read and checked into locals first, so a missing or short row throws while the
// constants in use keep their old values.
void BattleMgr::Initialise(const IDiscreteData& data) {
    std::vector<int32_t> commonSkill = FirstArray(data, CommonSkillId);
    std::vector<int32_t> atkHeroSkill = FirstArray(data, AtkHeroSkillId);
    std::vector<int32_t> lvRatio = FirstArray(data, LvRatioId);
    std::vector<int32_t> stayRatio = FirstArray(data, StayRatioId);
    const std::vector<int32_t> slow = FirstArray(data, SlowRatioId);
    // Row guarantees at least one array but not that the array holds a value, and front() needs
    // one. A table value of 5000 becomes raw 500, which is 0.5.
    if (slow.empty()) throw BattleError("battle constants: discrete-data row 90000061 has no value");
    // The table gives the ratio per 10000; the fixed-point raw is per 1000.
    LFloat slowRatio(true, Wrap::Div(slow.front(), 10));
    std::vector<int32_t> refreshCheckEffective = FirstArray(data, RefreshCheckEffectiveId);
    std::vector<int32_t> deadRisingPushInterval = FirstArray(data, DeadRisingPushIntervalId);
    std::vector<std::vector<int32_t>> effectLevel = BuildEffectLevel(FirstArray(data, EffectLevelId));
    // The shared pointer is held in a local so that the reference taken from it stays valid
    // through the loop.
    const std::shared_ptr<const IDiscreteData::Rows> limitRow = Row(data, AttrLimitId);
    const IDiscreteData::Rows& limits = *limitRow;
    if (limits.size() < AttrLimit.size()) {
        throw BattleError("battle constants: discrete-data row 90000152 has " +
                          std::to_string(limits.size()) + " arrays, 32 are needed");
    }
    std::array<std::array<int32_t, 2>, ConstDefine::AttrCount> attrLimit{};
    for (std::size_t i = 0; i < attrLimit.size(); ++i) {
        if (limits[i].size() < 2) {
            throw BattleError("battle constants: discrete-data row 90000152 array " + std::to_string(i) +
                              " needs two values");
        }
        SetAttrLimit(attrLimit[i][0], limits[i][0]);
        SetAttrLimit(attrLimit[i][1], limits[i][1]);
    }

    CommonSkill = std::move(commonSkill);
    AtkHeroSkill = std::move(atkHeroSkill);
    LvRatio = std::move(lvRatio);
    StayRatio = std::move(stayRatio);
    SlowRatio = slowRatio;
    RefreshCheckEffective = std::move(refreshCheckEffective);
    DeadRisingPushInterval = std::move(deadRisingPushInterval);
    EffectLevel = std::move(effectLevel);
    AttrLimit = attrLimit;
}

void BattleMgr::Initialise(const DiscreteDataConfigMap& table) { Initialise(ConfigDiscreteData(table)); }

BattleMgr::BattleMgr() : BattleMgr(Hooks{}) {}

BattleMgr::BattleMgr(Hooks hooks, std::shared_ptr<const IControllerFactory> controllers)
    : hooks_(std::move(hooks)), controllers_(std::move(controllers)) {
    // Hooks left empty get real defaults: a 1 ms sleep between steps and the steady clock, which
    // never runs backwards.
    if (!hooks_.sleep) hooks_.sleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    if (!hooks_.nowNanos) {
        hooks_.nowNanos = [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
}

// The thread uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so the run is asked to stop and then joined.
BattleMgr::~BattleMgr() {
    Stop();
    Wait();
}

bool BattleMgr::Do(std::shared_ptr<BattleDataInfo> info) {
    if (!info) {
        BattleLog::Error("BattleMgr.Do refused: no battle record");
        return false;
    }
    if (running_.load()) {
        BattleLog::Error("BattleMgr.Do refused: this headless run is still under way");
        return false;
    }
    // running_ turns false just before the thread ends, so it may still need joining. Assigning a
    // new thread over a joinable one would end the program.
    Wait();  // the thread of a finished run
    if (!TimerMgr::ClaimStepping()) {
        BattleLog::Error("BattleMgr.Do refused: another headless run is stepping the battles");
        return false;
    }
    BattleLog::Info("start battle");
    elapsedNanos_ = 0;
    watchRunning_ = false;
    complete_ = false;
    stop_ = false;
    {
        std::lock_guard guard(resultLock_);
        result_.clear();
    }
    info->randIntSeed = kHeadlessSeed;
    info_ = std::move(info);
    StartWatch();  // building the battle counts as its time
    try {
        std::shared_ptr<const IControllerFactory> controllers =
            controllers_ ? controllers_ : GameCtrl::BoundControllers();
        if (!controllers) throw BattleError("GameCtrl: no battle controllers are bound");
        game_ = GameCtrl::Create(
            info_, [this](const BattleResult& result) { OnComplete(result); }, false, *controllers);
    } catch (const std::exception& e) {
        // A failed build undoes what Do has set up so far, the stepping claim included, before the
        // exception goes on to the caller. Refusals above return false instead.
        StopWatch();
        BattleLog::Error(std::string("BattleMgr.Do: the battle could not be built: ") + e.what());
        game_.reset();
        info_.reset();
        TimerMgr::ReleaseStepping();
        throw;
    }
    StopWatch();
    // Set before the thread starts, so that the thread's own reset to false at its end cannot be
    // overwritten.
    running_ = true;
    TimerMgr::AssignStepping(std::thread::id());  // nobody steps until the thread takes it
    thread_ = std::thread([this] { UpdateThread(); });
    return true;
}

void BattleMgr::UpdateThread() {
    TimerMgr::AssignStepping(std::this_thread::get_id());
    // This reference keeps the timer alive after the game is disposed, as the loop condition and
    // the check after the loop still use its address.
    std::shared_ptr<TimerCtrl> timer = game_->Timer;
    while (!stop_.load() && timer && TimerMgr::IsRegistered(timer.get())) {
        // The sleep comes before the watch starts, so waiting between steps is not counted as
        // battle time.
        hooks_.sleep();
        StartWatch();
        // A failing battle ends alone: the headless one is disposed, another registered battle is
        // no longer stepped (its owner disposes it), and the pass goes on with the rest.
        TimerMgr::Update([this, &timer](TimerCtrl& failed, std::exception_ptr error) {
            std::string what = "unknown failure";
            try {
                // Rethrowing is the way to reach the message inside an exception_ptr. Anything not
                // derived from std::exception keeps the text "unknown failure".
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            if (&failed == timer.get()) {
                BattleLog::Error("BattleServer step of the headless battle failed, battle ended: " + what);
                game_->Dispose();
                return;
            }
            std::string type = "unknown type";
            if (std::shared_ptr<GameCtrl> other = failed.Game(); other && other->BattleCtrl)
                type = "type " + std::to_string(other->BattleCtrl->GetBattleType());
            BattleLog::Error("BattleServer step of another registered battle (" + type +
                             ") failed, it is no longer stepped: " + what);
            failed.Stop();
        });
        // Does nothing if OnComplete already stopped the watch during this pass.
        StopWatch();
        if (hooks_.afterFrame) hooks_.afterFrame(*game_, complete_.load());
    }
    // A timer still registered here means the loop ended because of Stop, so the battle has to be
    // disposed by hand.
    if (timer && TimerMgr::IsRegistered(timer.get())) {
        BattleLog::Error("BattleServer stopped before its battle ended");
        game_->Dispose();
    }
    if (!complete_.load()) BattleLog::Error("BattleServer ended without a result");
    // The game and its record are released before the stepping claim, and running_ is cleared
    // last: once it is false, Do may fill these same members again.
    game_.reset();
    info_.reset();
    TimerMgr::ReleaseStepping();
    running_ = false;
}

// Starting a running watch or stopping a stopped one changes nothing, so calls may overlap. Each
// start and stop pair adds its span to elapsedNanos_.
void BattleMgr::StartWatch() {
    if (watchRunning_) return;
    watchStart_ = hooks_.nowNanos();
    watchRunning_ = true;
}

void BattleMgr::StopWatch() {
    if (!watchRunning_) return;
    elapsedNanos_ += hooks_.nowNanos() - watchStart_;
    watchRunning_ = false;
}

void BattleMgr::OnComplete(const BattleResult& result) {
    // Stopped first so that the logging below is not part of the reported time.
    StopWatch();
    {
        std::lock_guard guard(resultLock_);
        result_ = result;
    }
    BattleLog::Error("BattleServer OnComplete cost time:" + std::to_string(ElapsedMilliseconds()));
    BattleLog::Error("BattleServer OnComplete Result:");
    BattleLog::Error(ResultText(result));
    // Set after the result is stored, so whoever sees the flag finds the result in place.
    complete_ = true;
}

// Only a request: the loop reads the flag between passes, so a step under way is finished first.
void BattleMgr::Stop() { stop_ = true; }

void BattleMgr::Wait() {
    if (thread_.joinable()) thread_.join();
}

// Whole milliseconds, rounded down: 2,999,999 ns gives 2.
int64_t BattleMgr::ElapsedMilliseconds() const { return elapsedNanos_.load() / 1000000; }

// Returns a copy made under the lock, since the battle thread may be storing a result. It is empty
// until a run completes.
BattleResult BattleMgr::LastResult() const {
    std::lock_guard guard(resultLock_);
    return result_;
}

}  // namespace Corvane
