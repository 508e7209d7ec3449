#include "battle/TimerCtrl.h"

#include "battle/GameCtrl.h"
#include "battle/TimerMgr.h"

namespace Corvane {

std::shared_ptr<TimerCtrl> TimerCtrl::Create(const std::shared_ptr<GameCtrl>& ctrl) {
    auto timerCtrl = std::make_shared<TimerCtrl>(Token{});
    timerCtrl->Ctrl = ctrl.get();
    timerCtrl->game_ = ctrl;
    TimerMgr::Regist(timerCtrl);
    return timerCtrl;
}

void TimerCtrl::Update(LFloat dt) {
    if (disposing) return;
    // The battle and this controller stay alive for the whole step, even when a handler disposes
    // the battle or its owner lets it go.
    std::shared_ptr<GameCtrl> game = game_.lock();
    std::shared_ptr<TimerCtrl> self = shared_from_this();
    if (game) game->Update(dt);
    timer.Update(dt);
    LateUpdate();
}

void TimerCtrl::LateUpdate() {
    if (std::shared_ptr<GameCtrl> game = game_.lock()) game->LateUpdate();
    timer.LateUpdate();
}

bool TimerCtrl::Stop() {
    if (!TimerMgr::UnRegist(this)) return false;
    disposing = true;
    return true;
}

}  // namespace Corvane
