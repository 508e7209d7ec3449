#pragma once
// The root of one battle: owns its rules controller, recorded-cast controller, role registry and
// timer controller, steps them in a fixed order and reports the result.
//
// One logic frame: BattleCtrl, SimulateCtrl and RoleCtrl step (the registry steps every role and
// advances each role's timer); the battle timer's advance pass; the late steps (each role's
// timer fires); the loop callbacks; the battle timer's firing pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/BattleControllers.h"
#include "battle/LTimer.h"
#include "battle/TimerCtrl.h"

namespace Corvane {

class BattleDataInfo;

// The outcome of each round in order, true when the attackers won it.
using BattleResult = std::vector<bool>;

class GameCtrl : public std::enable_shared_from_this<GameCtrl> {
public:
    using ResultCallBack = std::function<void(const BattleResult&)>;

    // Builds a battle from info with the controllers of the bound factory. The battle shares the
    // record for its whole life, so a caller may let its own reference go. play: the battle is
    // shown (views follow its events). A missing record, or an attribute row whose index lies
    // outside 0..31, raises a BattleError before anything is built.
    static std::shared_ptr<GameCtrl> Create(std::shared_ptr<BattleDataInfo> info, ResultCallBack callback,
                                            bool play);
    static std::shared_ptr<GameCtrl> Create(std::shared_ptr<BattleDataInfo> info, ResultCallBack callback,
                                            bool play, const IControllerFactory& controllers);
    // The factory Create uses without one; bound once at start-up.
    static void BindControllers(std::shared_ptr<const IControllerFactory> controllers);
    static std::shared_ptr<const IControllerFactory> BoundControllers();

    ~GameCtrl();
    GameCtrl(const GameCtrl&) = delete;
    GameCtrl& operator=(const GameCtrl&) = delete;

    std::shared_ptr<TimerCtrl> Timer;
    std::shared_ptr<IBattleCtrl> BattleCtrl;
    std::shared_ptr<IRoleCtrl> RoleCtrl;
    std::shared_ptr<ISimulateCtrl> SimulateCtrl;
    bool IsPlay = false;
    ResultCallBack callback;

    void Update(LFloat dt);
    void LateUpdate();
    // Runs the loop callbacks from the last to the first; an empty entry is dropped.
    void OnLoop();
    // Loop callbacks are told apart by the id RegistLoop returns.
    int32_t RegistLoop(CallBack call);
    void UnRegistLoop(int32_t id);

    // Hands the result to the callback; a shown battle then raises the battle-over event, a
    // headless one disposes itself in its timer's next firing pass.
    void SendResult(const BattleResult& battleResult);
    // Stops stepping and disposes the controllers; a second call does nothing. Refused with a log
    // line while a headless run on another thread steps this battle (it is unregistered when the
    // run ends; a later call disposes it).
    void Dispose();

    struct Token {};
    explicit GameCtrl(Token) {}

private:
    void Init(BattleDataInfo& info, ResultCallBack callback, bool play,
              const IControllerFactory& controllers);

    struct LoopEntry {
        int32_t id;
        CallBack call;
    };
    std::vector<LoopEntry> events;
    int32_t loopId_ = 0;
    std::shared_ptr<BattleDataInfo> info_;  // the set-up record, read by the battle mode throughout
};

}  // namespace Corvane
