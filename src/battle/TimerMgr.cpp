#include "battle/TimerMgr.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "battle/BattleLog.h"
#include "battle/TimerCtrl.h"

namespace Corvane {

const LFloat TimerMgr::frameTime(true, 50);

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::shared_ptr<TimerCtrl>> list;
    bool claimed = false;
    std::thread::id stepper;  // meaningful while claimed; default: reserved, nobody steps
    bool refusalLogged = false;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

}  // namespace

void TimerMgr::Regist(std::shared_ptr<TimerCtrl> ctrl) {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    r.list.push_back(std::move(ctrl));
}

void TimerMgr::UnRegist(const TimerCtrl* ctrl) {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    auto it = std::find_if(r.list.begin(), r.list.end(), [ctrl](const auto& p) { return p.get() == ctrl; });
    if (it != r.list.end()) r.list.erase(it);
}

void TimerMgr::Update() {
    Registry& r = Reg();
    std::vector<std::shared_ptr<TimerCtrl>> pass;
    {
        std::lock_guard guard(r.lock);
        if (r.claimed && r.stepper != std::this_thread::get_id()) {
            if (!r.refusalLogged) {
                BattleLog::Error("TimerMgr.Update refused: a headless battle run is the only stepper");
                r.refusalLogged = true;
            }
            return;
        }
        pass = r.list;  // the pass keeps each controller alive while it steps
    }
    for (std::size_t i = pass.size(); i-- > 0;) {
        if (!IsRegistered(pass[i].get())) continue;
        pass[i]->Update(frameTime);
    }
}

void TimerMgr::Clear() {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    r.list.clear();
}

std::size_t TimerMgr::Count() {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    return r.list.size();
}

bool TimerMgr::IsRegistered(const TimerCtrl* ctrl) {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    return std::any_of(r.list.begin(), r.list.end(), [ctrl](const auto& p) { return p.get() == ctrl; });
}

bool TimerMgr::ClaimStepping() {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    if (r.claimed) return false;
    r.claimed = true;
    r.stepper = std::thread::id();
    r.refusalLogged = false;
    return true;
}

void TimerMgr::AssignStepping(std::thread::id stepper) {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    if (r.claimed) r.stepper = stepper;
}

void TimerMgr::ReleaseStepping() {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    r.claimed = false;
    r.stepper = std::thread::id();
}

}  // namespace Corvane
