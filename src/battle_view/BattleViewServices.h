#pragma once
// What the battle views call on the formation set-up (ArrayArmyManager) and the idle battle
// (SimulateManager), which are built after them: those bind themselves here when they start.
// Until then a stand-in answers as an empty formation and an idle battle that is not running.
// Main thread.
#include <cstdint>
#include <memory>

namespace Corvane {

class HeroPlayer;

class IIdleBattleServices {
public:
    virtual ~IIdleBattleServices() = default;
    // SimulateManager.Killed: a hostile role of the idle battle died.
    virtual void Killed(int64_t roleId, int32_t index) = 0;
    // SimulateManager.ResetMap: the chapter changed.
    virtual void ResetMap() = 0;
};

class BattleViewServices {
public:
    // The bound services, or the stand-in when none (or null) is bound.
    static IIdleBattleServices& IdleBattle();
    // The binder keeps the object alive while bound and unbinds (null) before it goes.
    static void BindIdleBattle(IIdleBattleServices* services);
};

}  // namespace Corvane
