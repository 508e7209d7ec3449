/*
 * Stands in for a role behind the IMover interface, so movement code can be driven without a
 * battle. Move requests are written to a log and then passed to a real BattleTween bound to the
 * actor; facings are only logged. Delayed calls wait until the test runs them, and random numbers
 * come from a list the test fills beforehand.
 */
#pragma once
// A moving role for the movement tests: an actor with its own move driver, a queue of delayed
// calls run by the test, a 20-unit field, scripted draws, and a log of what was asked.
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "battle/moves/BattleTween.h"
#include "battle/moves/IMover.h"
#include "battle/roles/ActorObject.h"

namespace Corvane::Doubles {

class TestMover : public IMover {
public:
    struct Move {
        TweenType type;
        LVector3 end;
        LFloat duration, arch;
    };
    struct Delayed {
        LFloat delay;
        std::function<void()> call;
    };

    ActorObject actor;
    // Takes the actor's address, so actor has to stay declared above it.
    Moves::BattleTween tween{&actor};
    LFloat moveSpeed{true, 2000};
    const ActorObject* lockTarget = nullptr;
    bool moveToBattle = false;
    LVector3 destPoint, shiftDir;
    int marchEnds = 0;
    std::deque<int32_t> draws;
    int32_t drawn = 0;
    std::vector<Move> moves;
    std::vector<Delayed> delayed;
    std::vector<LVector3> facings;

    ActorObject& Actor() override { return actor; }
    LFloat MoveSpeed() const override { return moveSpeed; }
    void LookAtDir(const LVector3& dir) override { facings.push_back(dir); }
    void DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) override {
        moves.push_back({type, end, duration, arch});
        tween.DOMove(type, end, duration, arch);
    }
    void DelayCall(LFloat delay, std::function<void()> call) override {
        delayed.push_back({delay, std::move(call)});
    }
    const ActorObject* LockTarget() const override { return lockTarget; }
    bool MoveToBattle() const override { return moveToBattle; }
    LVector3 DestPoint() const override { return destPoint; }
    LVector3 ShiftDir() const override { return shiftDir; }
    void EndMarch() override {
        moveToBattle = false;
        ++marchEnds;
    }
    LVector3 CheckRolePoint(const LVector3& p) override {
        // Bounds are raw thousandths: an x of 25000 comes back as 20000, while y passes through
        // unchanged.
        auto clamp = [](LFloat v) { return LFloat(true, std::clamp(v._val, -20000, 20000)); };
        return {clamp(p.x()), p.y(), clamp(p.z())};
    }
    int32_t Random() override {
        // Counted before the check, so a draw that throws is counted too.
        ++drawn;
        if (draws.empty()) throw std::logic_error("draw not scripted");
        int32_t v = draws.front();
        draws.pop_front();
        return v;
    }
    // Runs the delayed calls queued so far.
    void RunDelayed() {
        // Taking the queue out first lets a call queue further calls without disturbing this loop;
        // those wait for the next RunDelayed. Delays are recorded but not waited for.
        auto calls = std::move(delayed);
        delayed.clear();
        for (auto& d : calls) d.call();
    }
};

}  // namespace Corvane::Doubles
