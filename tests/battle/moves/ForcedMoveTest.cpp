/*
 * Checks how effect rows and march state become movement of a mover, using a double that records
 * planned moves, delayed calls and facings. OnRun reads the rows in eff_param, adds up their
 * displacements and either starts one straight tween or, for a row without speed, schedules a
 * delayed jump. Shift, Run and BackOff are called directly, the first two moving the actor by one
 * time step for each call. Distances are raw thousandths and times are milliseconds.
 */
#include <gtest/gtest.h>

#include "MoverDouble.h"
#include "battle/BattleError.h"
#include "battle/moves/ForcedMove.h"

namespace Corvane {
namespace {

LVector3 Raw(int32_t x, int32_t y, int32_t z) { return {true, x, y, z}; }

struct ForcedMoveFixture : testing::Test {
    Doubles::TestMover mover;
    ActorObject caster, target;
    LVector3 hitPos;
    SkillEffectConfig row;

    // The expected numbers rest on this layout along x: the caster at -2.0 facing +x, and the
    // target at 6.0 facing back toward the caster.
    void SetUp() override {
        row.id = 300;
        row.eff_type = 3;
        target.set_position(Raw(6000, 0, 0));
        target.set_forward(Raw(-1000, 0, 0));
        caster.set_position(Raw(-2000, 0, 0));
        caster.set_forward(Raw(1000, 0, 0));
    }
    // Runs the rows once on the shared mover; a is the acting role, while the target and strike
    // point come from the fixture.
    void Shove(IntArray2 rows, const ActorObject& a) {
        row.eff_param = std::move(rows);
        ForcedMove::OnRun(mover, a, target, hitPos, row);
    }
};

TEST_F(ForcedMoveFixture, EachKindPlansItsDestination) {
    struct Case {
        const char* what;
        IntArray r;
        LVector3 from;
        // Level 1 drops z before the direction is normalised. Kind 7 from (3, 0, 4) points (-3, 0,
        // 4) away from the target, which gives a step of (-0.6, 0, 0.8); flat, it is (-3, 0, 0)
        // and the step is a full -1.0 in x.
        int32_t level;
        LVector3 want;
    };
    // Speed 2.0 for 500 ms: m = 1.0. X = r[3] / 10.
    const Case cases[] = {
        {"1-4 read the unassigned axes", {2, 20000, 500, 0}, Raw(1000, 0, 0), 0, Raw(1000, 0, 0)},
        {"5 in front of T", {5, 20000, 500, 20000}, Raw(0, 0, 0), 0, Raw(4000, 0, 0)},
        {"6 behind T", {6, 20000, 500, 20000}, Raw(0, 0, 0), 0, Raw(8000, 0, 0)},
        {"7 away from T", {7, 20000, 500, 0}, Raw(3000, 0, 4000), 0, Raw(2400, 0, 4800)},
        {"7 flat: x and y only", {7, 20000, 500, 0}, Raw(3000, 0, 4000), 1, Raw(2000, 0, 4000)},
        {"8 away from A", {8, 20000, 500, 0}, Raw(0, 0, 0), 0, Raw(1000, 0, 0)},
        {"9 toward A, X short", {9, 20000, 500, 15000}, Raw(0, 0, 0), 0, Raw(-500, 0, 0)},
        {"9 toward A, m limits", {9, 20000, 500, 0}, Raw(0, 0, 0), 0, Raw(-1000, 0, 0)},
        {"11 along A's facing", {11, 20000, 500, 0}, Raw(0, 0, 0), 0, Raw(1000, 0, 0)},
        {"13 toward T, X short", {13, 20000, 2500, 10000}, Raw(0, 0, 0), 0, Raw(5000, 0, 0)},
        {"13 toward T, m limits", {13, 20000, 500, 10000}, Raw(0, 0, 0), 0, Raw(1000, 0, 0)},
        {"unknown kind", {40, 20000, 500, 0}, Raw(700, 0, 0), 0, Raw(700, 0, 0)},
        {"flat keeps z", {5, 20000, 500, 20000}, Raw(0, 0, 900), 1, Raw(4000, 0, 900)},
        {"field clamp", {6, 20000, 500, 200000}, Raw(0, 0, 0), 0, Raw(20000, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new mover for each case, because a running move or a set shift flag would make the
        // actor refuse the next one.
        Doubles::TestMover m;
        m.actor.set_position(c.from);
        row.eff_level = c.level;
        row.eff_param = {c.r};
        ForcedMove::OnRun(m, caster, target, hitPos, row);
        ASSERT_EQ(m.moves.size(), 1u);
        EXPECT_EQ(m.moves[0].end, c.want);
        EXPECT_EQ(m.moves[0].type, TweenType::Straight);
        EXPECT_EQ(m.moves[0].duration._val, c.r[2]);
    }
}

TEST_F(ForcedMoveFixture, SelfDashStopsOneShortOfTheTargetFramebyFrame) {
    // M is the caster: 6.0 from T, at 5.0 per second for (6 - 1) / 5 seconds.
    mover.actor.set_position(Raw(0, 0, 0));
    // Passing the mover's own actor as the acting role makes this a dash. The duration of -1 asks
    // for one worked out from the distance.
    Shove({{13, 50000, -1, 10000}}, mover.actor);
    ASSERT_EQ(mover.moves.size(), 1u);
    EXPECT_EQ(mover.moves[0].duration._val, 1000);
    EXPECT_TRUE(mover.actor.isShift);
    for (int frame = 1; frame <= 4; ++frame) {
        mover.tween.Update(LFloat(true, 250));
        SCOPED_TRACE(frame);
        EXPECT_EQ(mover.actor.get_position(), Raw(1250 * frame, 0, 0));
    }
    EXPECT_TRUE(mover.tween.MoveEnd());
    EXPECT_FALSE(mover.actor.isShift);

    // Under 1.0 apart the planned move would run backward: it stays put instead.
    Doubles::TestMover close;
    // 0.5 apart less the 1.0 gap would be -0.5, so the length is held at zero, yet a move is still
    // issued.
    close.actor.set_position(Raw(5500, 0, 0));
    row.eff_param = {{13, 50000, -1, 10000}};
    ForcedMove::OnRun(close, close.actor, target, hitPos, row);
    ASSERT_EQ(close.moves.size(), 1u);
    EXPECT_EQ(close.moves[0].end, Raw(5500, 0, 0));
}

TEST_F(ForcedMoveFixture, RowsAddUpAndTheLastRowDrivesTheMove) {
    mover.actor.set_position(Raw(0, 0, 0));
    // The first row adds 2.0 * 1 s = 2.0 and the second 4.0 * 0.25 s = 1.0, both toward +x. The
    // whole 3.0 is then covered in the last row's 250 ms.
    Shove({{8, 20000, 1000, 0}, {11, 40000, 250, 0}}, caster);
    ASSERT_EQ(mover.moves.size(), 1u);
    EXPECT_EQ(mover.moves[0].end, Raw(3000, 0, 0));
    EXPECT_EQ(mover.moves[0].duration._val, 250);
}

TEST_F(ForcedMoveFixture, ASpeedlessRowBlinksAfterSevenTenths) {
    mover.actor.set_position(Raw(0, 0, 0));
    Shove({{5, 0, 0, 10000}}, caster);
    EXPECT_TRUE(mover.moves.empty());
    // The flag is up during the wait, although no tween runs, and comes down only when the delayed
    // call has placed the actor.
    EXPECT_TRUE(mover.actor.isShift);
    ASSERT_EQ(mover.delayed.size(), 1u);
    EXPECT_EQ(mover.delayed[0].delay._val, 700);
    EXPECT_EQ(mover.actor.get_position(), Raw(0, 0, 0));
    mover.RunDelayed();
    EXPECT_EQ(mover.actor.get_position(), Raw(5000, 0, 0));
    EXPECT_FALSE(mover.actor.isShift);
}

TEST_F(ForcedMoveFixture, KindTenPullsToWithinXOfTheStrikePoint) {
    struct Case {
        int32_t from, want;
    };
    hitPos = Raw(1000, 0, 0);
    for (const Case& c : {Case{6000, 3000}, Case{2500, 2500}}) {
        Doubles::TestMover m;
        m.actor.set_position(Raw(c.from, 0, 0));
        // X is 2.0, so from 6.0 the pull ends at 1.0 + 2.0 = 3.0, beyond the 1.0 that speed and
        // time would allow. From 2.5 the gap is already 1.5, so nothing moves.
        row.eff_param = {{10, 20000, 500, 20000}};
        ForcedMove::OnRun(m, caster, target, hitPos, row);
        SCOPED_TRACE(c.from);
        EXPECT_EQ(m.moves.at(0).end, Raw(c.want, 0, 0));
    }
}

TEST_F(ForcedMoveFixture, KindTwelveTurnsByOneDrawAndFacesTheTurn) {
    mover.actor.set_position(Raw(0, 0, 0));
    mover.draws = {3600};  // 10 degrees
    Shove({{12, 20000, 500, 0}}, caster);
    EXPECT_EQ(mover.drawn, 1);
    // The way to the target is turned at its full length of 6.0. Because the mover stands at the
    // origin, the same vector is both the facing and the end point.
    const LVector3 u = Raw(6000, 0, 0).RotateY(LFloat(10));
    ASSERT_EQ(mover.facings.size(), 1u);
    EXPECT_EQ(mover.facings[0], u);
    EXPECT_EQ(mover.moves.at(0).end, u);
}

TEST_F(ForcedMoveFixture, AShortRowIsAConfigurationError) {
    // Only three numbers: the fourth, X, is missing, and the row is rejected with an exception.
    row.eff_param = {{13, 50000, -1}};
    EXPECT_THROW(ForcedMove::OnRun(mover, caster, target, hitPos, row), BattleError);
}

TEST_F(ForcedMoveFixture, MarchEndsOnTheFarSideOfThePlaceOnce) {
    mover.moveToBattle = true;
    mover.actor.set_position(Raw(0, 0, 0));
    mover.destPoint = Raw(1000, 0, 0);
    mover.shiftDir = Raw(1000, 0, 0);
    mover.moveSpeed = LFloat(true, 3000);
    std::vector<int32_t> xs;
    for (int i = 0; i < 4; ++i) {
        // Each step covers 3.0 * 0.15 s = 0.45. The second stops short at 0.9, the third passes
        // 1.0 and ends the march without snapping back, and the fourth changes nothing.
        ForcedMove::Shift(mover, LFloat(true, 150));
        xs.push_back(mover.actor.get_position().x()._val);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{450, 900, 1350, 1350}));
    EXPECT_EQ(mover.marchEnds, 1);
}

TEST_F(ForcedMoveFixture, RunWalksLevelTowardTheTargetAndStandsUnderIt) {
    mover.lockTarget = &target;
    mover.actor.set_position(Raw(0, 5000, 0));
    // The height difference is left out of the direction: the mover advances 1.0 in x and keeps
    // its own y of 5.0.
    ForcedMove::Run(mover, LFloat(true, 500));
    EXPECT_EQ(mover.actor.get_position(), Raw(1000, 5000, 0));
    EXPECT_EQ(mover.facings.back(), Raw(1000, 0, 0));

    ActorObject above;
    above.set_position(Raw(1000, 9000, 0));
    mover.lockTarget = &above;
    // The target is straight overhead, so the level direction is zero. The mover stays put, but a
    // zero facing is still recorded.
    ForcedMove::Run(mover, LFloat(true, 500));
    EXPECT_EQ(mover.actor.get_position(), Raw(1000, 5000, 0));
    EXPECT_EQ(mover.facings.back(), LVector3::zero);

    mover.lockTarget = nullptr;
    // With no target nothing is done, so the count of facings stays at two.
    ForcedMove::Run(mover, LFloat(true, 500));
    EXPECT_EQ(mover.facings.size(), 2u);
}

TEST_F(ForcedMoveFixture, BackOffRecoilsAlongTheFacing) {
    mover.actor.set_position(Raw(19800, 0, 0));
    mover.actor.set_forward(Raw(-1000, 0, 0));
    // The recoil goes against the facing, toward +x here, and from 19.8 only 0.2 of it fits before
    // the field's edge.
    ForcedMove::BackOff(mover, LFloat(true, 500), LFloat(true, 100));
    ASSERT_EQ(mover.moves.size(), 1u);
    EXPECT_EQ(mover.moves[0].end, Raw(20000, 0, 0));  // kept on the field
    EXPECT_EQ(mover.moves[0].duration._val, 100);
}

}  // namespace
}  // namespace Corvane
