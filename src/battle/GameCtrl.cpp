/*
 * Builds one battle, steps it and tears it down. Create checks the record and makes the object;
 * Init then has the factory make the controllers, enters the battle and only afterwards creates
 * the timer. Each frame runs Update, then LateUpdate, which ends with the loop callbacks.
 * SendResult hands out the outcome and, in a headless battle, schedules Dispose, which must get
 * the timer to stop before it lets the controllers go.
 */
#include "battle/GameCtrl.h"

#include <mutex>

#include "battle/BattleDataInfo.h"
#include "battle/BattleLog.h"
#include "battle/BattleType.h"
#include "framework/core/EventManager.h"

namespace Corvane {

namespace {

struct Binding {
    std::mutex lock;
    std::shared_ptr<const IControllerFactory> controllers;
};

Binding& Bound() {
    static Binding binding;
    return binding;
}

// Completion check one second after the battle is built: the 20th frame's firing pass.
const LFloat kFirstCheckDelay(true, 1000);

}  // namespace

void GameCtrl::BindControllers(std::shared_ptr<const IControllerFactory> controllers) {
    std::lock_guard guard(Bound().lock);
    Bound().controllers = std::move(controllers);
}

std::shared_ptr<const IControllerFactory> GameCtrl::BoundControllers() {
    // The caller gets its own reference, so a factory rebound meanwhile stays alive until that
    // caller has finished building.
    std::lock_guard guard(Bound().lock);
    return Bound().controllers;
}

std::shared_ptr<GameCtrl> GameCtrl::Create(std::shared_ptr<BattleDataInfo> info, ResultCallBack callback,
                                           bool play) {
    std::shared_ptr<const IControllerFactory> controllers = BoundControllers();
    if (!controllers) throw BattleError("GameCtrl: no battle controllers are bound");
    return Create(std::move(info), std::move(callback), play, *controllers);
}

std::shared_ptr<GameCtrl> GameCtrl::Create(std::shared_ptr<BattleDataInfo> info, ResultCallBack callback,
                                           bool play, const IControllerFactory& controllers) {
    if (!info) throw BattleError("GameCtrl: no battle record");
    info->CheckAttrRows();
    // Init runs after make_shared, not in the constructor, because shared_from_this and
    // weak_from_this need an owning shared_ptr.
    auto game = std::make_shared<GameCtrl>(Token{});
    game->info_ = std::move(info);
    game->Init(*game->info_, std::move(callback), play, controllers);
    return game;
}

void GameCtrl::Init(BattleDataInfo& info, ResultCallBack resultCallBack, bool play,
                    const IControllerFactory& controllers) {
    callback = std::move(resultCallBack);
    IsPlay = play;
    RoleCtrl = controllers.CreateRoleCtrl(*this);
    BattleCtrl = controllers.CreateBattleCtrl(*this);
    SimulateCtrl = controllers.CreateSimulateCtrl(*this, info.operationInfos);
    for (IBaseCtrl* c : {static_cast<IBaseCtrl*>(RoleCtrl.get()), static_cast<IBaseCtrl*>(BattleCtrl.get()),
                         static_cast<IBaseCtrl*>(SimulateCtrl.get())}) {
        // A factory may leave a controller null; the others get their battle before EnterBattle
        // runs.
        if (c) c->Ctrl = this;
    }
    // The timer does not exist yet: nothing in entry may schedule on it.
    if (BattleCtrl) BattleCtrl->EnterBattle(info);
    Timer = TimerCtrl::Create(shared_from_this());
    if (BattleCtrl && BattleCtrl->GetBattleType() != static_cast<int32_t>(BattleType::Simulate)) {
        // A strong reference here would let the pending call keep its own battle alive.
        std::weak_ptr<GameCtrl> weak = weak_from_this();
        Timer->DelayCall(kFirstCheckDelay, [weak] {
            std::shared_ptr<GameCtrl> game = weak.lock();
            if (game && game->BattleCtrl) game->BattleCtrl->CheckComplete(nullptr);
        });
    }
}

GameCtrl::~GameCtrl() { Dispose(); }

void GameCtrl::Update(LFloat dt) {
    // Each controller is held for its own step: a step that disposes the battle leaves the rest
    // of the frame to find null controllers and skip them.
    if (auto c = BattleCtrl) c->Update(dt);
    if (auto c = SimulateCtrl) c->Update(dt);
    if (auto c = RoleCtrl) c->Update(dt);
}

void GameCtrl::LateUpdate() {
    if (auto c = BattleCtrl) c->LateUpdate();
    if (auto c = SimulateCtrl) c->LateUpdate();
    if (auto c = RoleCtrl) c->LateUpdate();
    OnLoop();
}

void GameCtrl::OnLoop() {
    // Entries that a callback registers land above i and wait for the next pass.
    for (std::size_t i = events.size(); i-- > 0;) {
        // With three entries, if the callback at 2 removes two, one is left: index 1 is skipped
        // and index 0 still runs.
        if (i >= events.size()) continue;  // a callback removed entries
        if (!events[i].call) {
            events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Called through a copy, since the callback may unregister itself or grow the vector,
        // destroying or moving the stored one.
        CallBack call = events[i].call;
        call();
    }
}

int32_t GameCtrl::RegistLoop(CallBack call) {
    // Ids start at 1 and are not reused after a removal; 0 is never the first id.
    events.push_back(LoopEntry{++loopId_, std::move(call)});
    return loopId_;
}

void GameCtrl::UnRegistLoop(int32_t id) {
    for (auto it = events.begin(); it != events.end(); ++it) {
        if (it->id == id) {
            events.erase(it);
            return;
        }
    }
}

void GameCtrl::SendResult(const BattleResult& battleResult) {
    if (callback) callback(battleResult);
    if (IsPlay) {
        EventManager::Notify(B_EventType::BATTLE_OVER, std::any(battleResult));
        return;
    }
    if (!Timer) return;  // already disposed: nothing left to dispose
    std::weak_ptr<GameCtrl> weak = weak_from_this();
    // The minimum delay is already due, yet the disposal waits for a firing pass, so the step that
    // reported the result can finish with its controllers in place.
    Timer->DelayCall(LFloat::MinValue, [weak] {
        if (std::shared_ptr<GameCtrl> game = weak.lock()) game->Dispose();
    });
}

void GameCtrl::Dispose() {
    if (Timer) {
        // A headless run on another thread steps this battle: its controllers are left to it.
        if (!Timer->Stop()) {
            BattleLog::Error("GameCtrl.Dispose refused: a headless battle run on another thread steps this battle");
            // Timer is kept, so a later call can try again.
            return;
        }
        Timer.reset();
    }
    // Moving each pointer out first empties the member, so a nested or repeated Dispose finds null
    // and no controller is disposed twice.
    if (auto c = std::move(RoleCtrl)) c->Dispose();
    if (auto c = std::move(BattleCtrl)) c->Dispose();
    if (auto c = std::move(SimulateCtrl)) c->Dispose();
}

}  // namespace Corvane
