#pragma once
// Small stand-ins for a battle's controllers and roles, recording what the frame asks of them.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "battle/BattleControllers.h"
#include "battle/BattleDataInfo.h"
#include "battle/BattleLog.h"
#include "battle/GameCtrl.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/TimerMgr.h"
#include "math/MyRandom.h"

namespace Corvane::Doubles {

using Trace = std::vector<std::string>;

// A role that records its step and late step; its own timer runs as a real role's does.
class TraceRole : public HeroPlayer {
public:
    TraceRole(std::string name, Trace* trace)
        : HeroPlayer(int64_t{0}), name_(std::move(name)), trace_(trace) {}
    void Update(LFloat dt) override {
        trace_->push_back(name_ + ".step");
        HeroPlayer::Update(dt);
    }
    void LateUpdate() override {
        trace_->push_back(name_ + ".late");
        HeroPlayer::LateUpdate();
    }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    Trace* trace_;
};

class TraceRoleCtrl : public IRoleCtrl {
public:
    explicit TraceRoleCtrl(Trace* trace) : trace_(trace) {}
    std::vector<std::shared_ptr<HeroPlayer>> roles;
    std::function<void()> onUpdate;
    int disposed = 0;
    void Update(LFloat dt) override {
        trace_->push_back("roles.update");
        if (onUpdate) onUpdate();
        for (auto& r : roles) r->Update(dt);
    }
    void LateUpdate() override {
        trace_->push_back("roles.late");
        for (auto& r : roles) r->LateUpdate();
    }
    void Dispose() override {
        ++disposed;
        trace_->push_back("roles.dispose registered=" + std::to_string(TimerMgr::Count()));
    }

private:
    Trace* trace_;
};

// The rules controller of a test battle: counts frames and sends its result after a set number.
class TraceBattleCtrl : public IBattleCtrl {
public:
    explicit TraceBattleCtrl(Trace* trace) : trace_(trace) {}
    int32_t type = 0;
    int frames = 0;
    int endAfter = 0;  // frames before the result; 0: never
    BattleResult result{true};
    std::function<void(int frame)> onUpdate;
    int32_t seenSeed = -1;
    std::shared_ptr<MyRandom> random;  // the battle's generator, seeded from the record at entry
    std::vector<int> checks;           // frames of CheckComplete(null)
    int disposed = 0;

    void EnterBattle(BattleDataInfo& info) override {
        trace_->push_back("enter");
        seenSeed = info.randIntSeed;
        random = std::make_shared<MyRandom>(info.randIntSeed, 0, 10000);
    }
    void CheckComplete(HeroPlayer*) override { checks.push_back(frames); }
    int32_t GetBattleType() const override { return type; }
    void Update(LFloat) override {
        ++frames;
        trace_->push_back("battle.update");
        if (onUpdate) onUpdate(frames);
        if (endAfter > 0 && frames == endAfter) Ctrl->SendResult(result);
    }
    void LateUpdate() override { trace_->push_back("battle.late"); }
    void Dispose() override {
        ++disposed;
        trace_->push_back("battle.dispose");
    }

private:
    Trace* trace_;
};

class TraceSimulateCtrl : public ISimulateCtrl {
public:
    explicit TraceSimulateCtrl(Trace* trace) : trace_(trace) {}
    std::size_t operations = 0;
    void Update(LFloat) override { trace_->push_back("simulate.update"); }
    void LateUpdate() override { trace_->push_back("simulate.late"); }
    void Dispose() override { trace_->push_back("simulate.dispose"); }

private:
    Trace* trace_;
};

// Builds the three doubles and keeps the last ones built for the test to reach.
class TraceFactory : public IControllerFactory {
public:
    explicit TraceFactory(Trace* trace) : trace_(trace) {}
    std::function<void(TraceBattleCtrl&)> configure;  // run on every rules controller built
    mutable std::shared_ptr<TraceRoleCtrl> roles;
    mutable std::shared_ptr<TraceBattleCtrl> battle;
    mutable std::shared_ptr<TraceSimulateCtrl> simulate;

    std::shared_ptr<IRoleCtrl> CreateRoleCtrl(GameCtrl&) const override {
        trace_->push_back("new roles");
        roles = std::make_shared<TraceRoleCtrl>(trace_);
        return roles;
    }
    std::shared_ptr<IBattleCtrl> CreateBattleCtrl(GameCtrl&) const override {
        trace_->push_back("new battle");
        battle = std::make_shared<TraceBattleCtrl>(trace_);
        if (configure) configure(*battle);
        return battle;
    }
    std::shared_ptr<ISimulateCtrl> CreateSimulateCtrl(GameCtrl&,
                                                      const std::vector<OperationInfo>& ops) const override {
        trace_->push_back("new simulate");
        simulate = std::make_shared<TraceSimulateCtrl>(trace_);
        simulate->operations = ops.size();
        return simulate;
    }

private:
    Trace* trace_;
};

// Captures the battle log for the test's life.
class LogCapture {
public:
    LogCapture() {
        BattleLog::SetSink([this](BattleLog::Level level, const std::string& msg) {
            std::lock_guard guard(lock_);
            lines_.push_back((level == BattleLog::Level::Error ? "E " : "I ") + msg);
        });
    }
    ~LogCapture() { BattleLog::SetSink(nullptr); }
    Trace Lines() const {
        std::lock_guard guard(lock_);
        return lines_;
    }
    bool Has(const std::string& line) const {
        for (const auto& l : Lines())
            if (l == line) return true;
        return false;
    }

private:
    mutable std::mutex lock_;
    Trace lines_;
};

}  // namespace Corvane::Doubles
