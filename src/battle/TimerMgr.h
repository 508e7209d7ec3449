#pragma once
// The process-wide list of running battles. A driver calls Update once per logic frame of 0.05 s
// (the presentation's frame driver, or the headless run); the last registered battle steps first.
//
// While a headless run holds the stepping, Update from any other thread is refused with a log
// line, so no battle is ever stepped by two threads. The list itself is guarded by a lock so that
// a battle built or disposed elsewhere meanwhile cannot corrupt it.
#include <cstddef>
#include <memory>
#include <thread>

#include "math/LFloat.h"

namespace Corvane {

class TimerCtrl;

class TimerMgr {
public:
    static const LFloat frameTime;  // raw 50: 0.05 s, whatever the play speed

    static void Regist(std::shared_ptr<TimerCtrl> ctrl);
    // Removes the first occurrence; nothing when ctrl is not registered.
    static void UnRegist(const TimerCtrl* ctrl);
    // One logic frame for every registered battle, from the last registered to the first. A
    // battle registered during the pass waits for the next one; a battle unregistered during the
    // pass, by itself or by another battle's step, is not stepped (again) in it.
    static void Update();
    static void Clear();

    static std::size_t Count();
    static bool IsRegistered(const TimerCtrl* ctrl);

    // Exclusive stepping for the headless run. Claim reserves it (nobody steps until Assign names
    // the stepping thread) and fails when it is held already; Release ends it.
    static bool ClaimStepping();
    static void AssignStepping(std::thread::id stepper);
    static void ReleaseStepping();
};

}  // namespace Corvane
