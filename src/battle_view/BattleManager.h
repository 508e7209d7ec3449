#pragma once
// The presentation side's owner of one battle at a time: enters battles, keeps the formations
// per battle type, sets play speed and pause, passes the battle's notable moments to Lua, and
// steps the simulation once per engine frame in fixed logic frames. Main thread.
#include <cstdint>
#include <memory>

#include "battle/BattleType.h"
#include "framework/core/CallBack.h"
#include "framework/core/Singleton.h"
#include "framework/core/XTimer.h"

namespace Corvane {

class HeroPlayer;

class BattleManager : public Singleton<BattleManager> {
public:
    // A battle entered through EnterBattle runs (false for the idle battle).
    bool InDungeon = false;
    // At least one big skill plays.
    bool PlayPause = false;
    // The battle is paused: the frame driver steps nothing.
    bool BattlePause = false;
    // Type of the current battle.
    BattleType type = BattleType::Chapter;

    float PlaySpeed() const { return playSpeed; }
    // Seconds by which the views fire effect callbacks early.
    float EarlyAttack();
    bool ShowHp() const;
    bool ShowBattleTips() const;
    // Schedules on the battle view timer (play speed, stopped while paused); the id cancels.
    int32_t DelayCall(float seconds, CallBack handler);
    // A role of a battle entered through EnterBattle died.
    void CheckComplete(const std::shared_ptr<HeroPlayer>& role);
    // Ends the battle.
    void Clear();

protected:
    float playSpeed = 1;
    XTimer timer;
};

}  // namespace Corvane
