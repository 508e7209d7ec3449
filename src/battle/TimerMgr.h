#pragma once
// The process-wide list of running battles. A driver calls Update once per logic frame of 0.05 s
// (the presentation's frame driver, or the headless run); the last registered battle steps first.
//
// While a headless run holds the stepping, only its thread steps or changes the list: Update
// from any other thread is refused with a log line, Regist raises a BattleError, UnRegist is put
// off to the run's end, and Clear is refused from every thread (the run's battle must reach its
// result). The list itself is guarded by a lock.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "math/LFloat.h"

namespace Corvane {

class TimerCtrl;

class TimerMgr {
public:
    static const LFloat frameTime;  // raw 50: 0.05 s, whatever the play speed

    // Appends ctrl. Raises a BattleError when a headless run holds the stepping and the caller
    // is not its thread.
    static void Regist(std::shared_ptr<TimerCtrl> ctrl);
    // Removes the first occurrence; nothing when ctrl is not registered. False when it is put off
    // to the end of the headless run under way (called from another thread; logged).
    static bool UnRegist(const TimerCtrl* ctrl);
    // One logic frame for every registered battle, from the last registered to the first. A
    // battle registered during the pass waits for the next one; a battle unregistered during the
    // pass, by itself or by another battle's step, is not stepped (again) in it. A failing step
    // propagates and ends the pass.
    static void Update();
    // The same, but a failing step is handed to onFailure with the battle that raised it, and the
    // pass goes on with the next battle.
    using FailureHandler = std::function<void(TimerCtrl& failed, std::exception_ptr error)>;
    static void Update(const FailureHandler& onFailure);
    // Empties the list; refused with a log line (false) while a headless run holds the stepping.
    static bool Clear();

    static std::size_t Count();
    static bool IsRegistered(const TimerCtrl* ctrl);

    // Exclusive stepping for the headless run. Claim reserves it for the calling thread (which
    // builds the run's battle) and fails when it is held already; Assign hands it to another
    // thread (a default id: nobody steps); Release ends it and carries out the removals put off.
    static bool ClaimStepping();
    static void AssignStepping(std::thread::id stepper);
    static void ReleaseStepping();
};

}  // namespace Corvane
