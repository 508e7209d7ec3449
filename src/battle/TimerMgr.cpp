/*
 * Keeps one mutex-guarded registry of battle controllers and steps them frame by frame. Update
 * copies the list under the lock and runs the steps after letting it go, so a step can itself
 * register, unregister or query battles without blocking on the mutex. A headless run brackets its
 * work with ClaimStepping and ReleaseStepping; in between, the recorded thread id decides who may
 * change the list, and removals asked for by other threads wait in a queue.
 */
#include "battle/TimerMgr.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/TimerCtrl.h"

namespace Corvane {

const LFloat TimerMgr::frameTime(true, 50);

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::shared_ptr<TimerCtrl>> list;
    bool claimed = false;
    std::thread::id stepper;  // meaningful while claimed: the one thread that steps and changes the list
    bool refusalLogged = false;
    std::vector<std::weak_ptr<TimerCtrl>> deferred;  // removals put off to the run's end

    // Whether the calling thread is kept from the list by a headless run.
    bool Locked() const { return claimed && stepper != std::this_thread::get_id(); }
    // Takes no lock itself: the caller must hold it.
    void Remove(const TimerCtrl* ctrl) {
        auto it = std::find_if(list.begin(), list.end(), [ctrl](const auto& p) { return p.get() == ctrl; });
        if (it != list.end()) list.erase(it);
    }
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

}  // namespace

void TimerMgr::Regist(std::shared_ptr<TimerCtrl> ctrl) {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    if (r.Locked()) {
        throw BattleError(
            "TimerMgr.Regist refused: a headless battle run is stepping the battles; build this battle on "
            "its thread or after it");
    }
    r.list.push_back(std::move(ctrl));
}

bool TimerMgr::UnRegist(const TimerCtrl* ctrl) {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    auto it = std::find_if(r.list.begin(), r.list.end(), [ctrl](const auto& p) { return p.get() == ctrl; });
    // Tested before the claim, so a controller already gone counts as removed whichever thread
    // asks.
    if (it == r.list.end()) return true;
    if (r.Locked()) {
        BattleLog::Error(
            "TimerMgr.UnRegist from another thread during a headless battle run: put off to the run's end");
        // The queue holds a weak pointer; until the release it is the list that keeps the
        // controller registered.
        r.deferred.push_back(*it);
        return false;
    }
    r.list.erase(it);
    return true;
}

// The null becomes an empty std::function, which the other overload takes as leave to let a
// failure propagate.
void TimerMgr::Update() { Update(nullptr); }

void TimerMgr::Update(const FailureHandler& onFailure) {
    Registry& r = Reg();
    std::vector<std::shared_ptr<TimerCtrl>> pass;
    {
        std::lock_guard guard(r.lock);
        if (r.Locked()) {
            // Logged once per claim, since a frame driver would otherwise repeat the line every
            // frame; ClaimStepping rearms it.
            if (!r.refusalLogged) {
                BattleLog::Error("TimerMgr.Update refused: a headless battle run is the only stepper");
                r.refusalLogged = true;
            }
            return;
        }
        pass = r.list;  // the pass keeps each controller alive while it steps
    }
    for (std::size_t i = pass.size(); i-- > 0;) {
        // An earlier step in this pass may have unregistered this battle, which the copied list
        // still holds.
        if (!IsRegistered(pass[i].get())) continue;
        if (!onFailure) {
            pass[i]->Update(frameTime);
            continue;
        }
        try {
            pass[i]->Update(frameTime);
        } catch (...) {
            onFailure(*pass[i], std::current_exception());
        }
    }
}

bool TimerMgr::Clear() {
    Registry& r = Reg();
    std::lock_guard guard(r.lock);
    // Tests the claim rather than Locked(), so the stepping thread is refused too.
    if (r.claimed) {
        BattleLog::Error("TimerMgr.Clear refused: a headless battle run is stepping the battles");
        return false;
    }
    r.list.clear();
    return true;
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
    r.stepper = std::this_thread::get_id();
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
    // The mutex is already held and not recursive, so this uses Registry::Remove; calling UnRegist
    // here would lock it twice. Controllers freed meanwhile are passed over.
    for (const std::weak_ptr<TimerCtrl>& ctrl : r.deferred)
        if (std::shared_ptr<TimerCtrl> c = ctrl.lock()) r.Remove(c.get());
    r.deferred.clear();
}

}  // namespace Corvane
