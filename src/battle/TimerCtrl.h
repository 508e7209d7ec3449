#pragma once
// Steps one battle for TimerMgr: the battle's controllers, then its logic timer's two passes.
#include <cstdint>
#include <memory>

#include "battle/IBaseCtrl.h"
#include "battle/LTimer.h"

namespace Corvane {

class TimerCtrl : public IBaseCtrl, public std::enable_shared_from_this<TimerCtrl> {
public:
    // Builds the controller of battle ctrl and registers it with TimerMgr.
    static std::shared_ptr<TimerCtrl> Create(const std::shared_ptr<GameCtrl>& ctrl);

    void Update(LFloat dt) override;
    void LateUpdate() override;
    // Stops stepping and unregisters; the timer and its calls stay until the controller is freed.
    void Dispose() override { Stop(); }
    // The same; false, with nothing changed but the removal put off to the run's end, when a
    // headless run on another thread steps this battle.
    bool Stop();
    // The battle this controller steps; null once it is freed.
    std::shared_ptr<GameCtrl> Game() const { return game_.lock(); }

    int32_t DelayCall(LFloat dtime, DelayedCall hander) { return timer.DelayCall(dtime, std::move(hander)); }

    LTimer timer;  // the battle's logic timer
    bool disposing = false;
    int64_t Id = 0;

    struct Token {};
    explicit TimerCtrl(Token) {}

private:
    std::weak_ptr<GameCtrl> game_;  // kept alive by every step that runs
};

}  // namespace Corvane
