/*
 * Computes where a role is moved to and hands over the movement. Run and Shift write one frame's
 * step straight to the actor, so they must be called again for each frame. OnRun and BackOff work
 * out a destination once, clamp it with CheckRolePoint and leave the timing to the mover's DOMove,
 * or to its timer for a blink.
 */
#include "battle/moves/ForcedMove.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/roles/ActorObject.h"
#include "battle/skills/SkillInfo.h"
#include "math/LMath.h"

namespace Corvane {

namespace {

// Drops the height, so a difference in height neither tilts the walk nor shortens its horizontal
// step.
LVector3 Level(LVector3 v) {
    v.y(LFloat::zero);
    return v;
}

int32_t Entry(const IntArray& row, std::size_t index, int32_t effectId) {
    if (index >= row.size())
        throw BattleError("shift effect " + std::to_string(effectId) + ": row entry " +
                          std::to_string(index) + " missing");
    return row[index];
}

}  // namespace

void ForcedMove::Run(IMover& mover, LFloat frameTime) {
    const ActorObject* target = mover.LockTarget();
    if (!target) return;
    ActorObject& self = mover.Actor();
    const LVector3 dir = (Level(target->get_position()) - Level(self.get_position())).normalized();
    mover.LookAtDir(dir);
    self.set_position(self.get_position() + (dir * mover.MoveSpeed()) * frameTime);
}

void ForcedMove::Shift(IMover& mover, LFloat frameTime) {
    if (!mover.MoveToBattle()) return;
    ActorObject& self = mover.Actor();
    const LVector3 dir = mover.ShiftDir();
    mover.LookAtDir(dir);
    self.set_position(self.get_position() + (dir * mover.MoveSpeed()) * frameTime);
    // Tested after the step: the product turns negative once the role is beyond the place, while
    // standing exactly on it continues the march.
    if (LVector3::Dot(mover.DestPoint() - self.get_position(), dir) < 0) mover.EndMarch();
}

void ForcedMove::OnRun(IMover& mover, const ActorObject& caster, const ActorObject& target,
                       const LVector3& hitPos, const SkillEffectConfig& row) {
    ActorObject& self = mover.Actor();
    // A flat row moves the role without changing its z. Diff drops z before normalizing so that
    // the full distance goes into the other axes: for a difference of (3, 0, 4) and m = 5, x moves
    // by 5 instead of 3.
    const bool flat = row.eff_level == 1;
    // The difference vector of the kinds that read one, without its z on a flat row.
    auto Diff = [flat](const LVector3& to, const LVector3& from) {
        LVector3 w = to - from;
        if (flat) w.z(LFloat::zero);
        return w;
    };
    // Toward a role, stopping x short; never back past the start (see docs/DECISIONS.md).
    auto Approach = [](const LVector3& w, LFloat x, LFloat m) {
        // With the role 5 away and x = 1, m = 10 gives a move of 4 and m = 3 gives 3; a role
        // already closer than x stays put, and so does a negative m.
        return w.normalized() *
               LMath::Max(LFloat::zero, LMath::Min(LMath::Max(LFloat::zero, w.magnitude() - x), m));
    };

    // Rows build on one another through b: most kinds add to it, while 5, 6 and 10 set it outright
    // and discard what earlier rows added. The last row's speed and time apply to the whole move.
    LVector3 b = self.get_position();
    LFloat speed, time;
    for (const IntArray& r : row.eff_param) {
        const int32_t kind = Entry(r, 0, row.id);
        speed = SkillUnits::Length(Entry(r, 1, row.id));
        time = SkillUnits::Millis(Entry(r, 2, row.id));
        const LFloat x = SkillUnits::Length(Entry(r, 3, row.id));
        LFloat m;
        // A negative time means the distance is derived, ending one unit short: roles 6 apart give
        // m = 5, and at speed 10 the time becomes 0.5.
        if (time < 0) {
            m = LVector3::Distance(caster.get_position(), target.get_position()) - LFloat::one;
            time = m / speed;
        } else {
            m = speed * time;
        }
        switch (kind) {
            case 1:
                b = b + (-self.get_right()) * m;
                break;
            case 2:
                b = b + self.get_right() * m;
                break;
            case 3:
                b = b + self.get_up() * m;
                break;
            case 4:
                b = b + (-self.get_up()) * m;
                break;
            case 5:
                b = target.get_position() + target.get_forward() * x;
                break;
            case 6:
                b = target.get_position() - target.get_forward() * x;
                break;
            case 7:
                b = b + Diff(self.get_position(), target.get_position()).normalized() * m;
                break;
            case 8:
                b = b + Diff(self.get_position(), caster.get_position()).normalized() * m;
                break;
            case 9:
                b = b + Approach(Diff(caster.get_position(), self.get_position()), x, m);
                break;
            case 10: {
                const LVector3 w = self.get_position() - hitPos;
                // Pulls the role to within x of the strike point: with x = 2, a role 5 away ends 2
                // away, and one 1 away keeps its place.
                b = hitPos + w.normalized() * LMath::Min(x, w.magnitude());
                break;
            }
            case 11:
                b = b + caster.get_forward() * m;
                break;
            case 12: {
                const int32_t draw = mover.Random();
                const LVector3 u = target.get_position().RotateY(LFloat(draw / 360));
                b = b + u * m;
                mover.LookAtDir(u);
                break;
            }
            case 13:
                b = b + Approach(Diff(target.get_position(), self.get_position()), x, m);
                break;
            default:
                break;
        }
        if (flat) b.z(self.get_position().z());
    }
    // Clamping comes after the time is fixed, so a path cut short by the field edge still takes
    // the full time.
    b = mover.CheckRolePoint(b);
    if (speed > 0) {
        mover.DOMove(TweenType::Straight, b, time, LFloat::zero);
        return;
    }
    // A blink: held in place, then put on the point in one step.
    self.isShift = true;
    // The point is copied but the actor is captured by reference, so the timer must not fire after
    // the role is gone.
    mover.DelayCall(kBlinkDelay, [&self, b] {
        self.set_position(b);
        self.isShift = false;
    });
}

void ForcedMove::BackOff(IMover& mover, LFloat distance, LFloat duration) {
    ActorObject& self = mover.Actor();
    // Steps against the facing without turning the role, so it slides backwards.
    const LVector3 dest = mover.CheckRolePoint(self.get_position() - self.get_forward() * distance);
    mover.DOMove(TweenType::Straight, dest, duration, LFloat::zero);
}

}  // namespace Corvane
