/*
 * Drives a tween by hand, frame by frame, and checks the actor's position, its shift flag and the
 * two completion signals. Each test starts a move with DOMove and feeds Update fixed time steps,
 * so every expected position follows from elapsed time over duration. The tween writes to the
 * actor it was given, and the actor's shift flag in turn decides whether a new move is accepted.
 */
#include <gtest/gtest.h>

#include "battle/moves/BattleTween.h"
#include "battle/roles/ActorObject.h"

namespace Corvane {
namespace {

using Moves::BattleTween;

// The leading true marks raw fixed-point values in thousandths, so 3000 means 3.0.
LVector3 Raw(int32_t x, int32_t y, int32_t z) { return {true, x, y, z}; }

struct TweenFixture : testing::Test {
    ActorObject actor;
    // Holds the actor's address, so the actor must be declared first to be destroyed last.
    BattleTween tween{&actor};
    int completions = 0, events = 0;
    void SetUp() override {
        // Completion is reported twice, by this callback and by an event on the actor, and each
        // has its own counter.
        tween.OnComplete([this] { ++completions; });
        actor.AddEventListener(B_EventType::TWEEN_COMPLETE, Delegate<>::Bind<&TweenFixture::OnEvent>(this));
    }
    void OnEvent() { ++events; }
};

TEST_F(TweenFixture, StraightMoveEndsInItsTwentiethFrameExactlyOnTheEndPoint) {
    tween.DOMove(TweenType::Straight, Raw(3000, 0, 0), LFloat(true, 1000), LFloat::zero);
    EXPECT_TRUE(actor.isShift);
    // 1000 ms in steps of 50 makes 20 frames, each covering 3000 / 20 = 150.
    const LFloat frame(true, 50);
    for (int i = 1; i <= 19; ++i) {
        tween.Update(frame);
        SCOPED_TRACE(i);
        EXPECT_EQ(actor.get_position(), Raw(150 * i, 0, 0));
        EXPECT_FALSE(tween.MoveEnd());
    }
    tween.Update(frame);
    EXPECT_TRUE(tween.MoveEnd());
    EXPECT_EQ(actor.get_position(), Raw(3000, 0, 0));
    EXPECT_FALSE(actor.isShift);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(events, 1);
    tween.Update(frame);  // idle again: nothing more happens
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, UpParabolaOfLengthFourRisesToHalfItsLengthAtTheMiddle) {
    tween.DOMove(TweenType::UpParabola, Raw(4000, 0, 0), LFloat(true, 1000), LFloat::zero);
    // Heights along the path: y = a x x + c with c = 2, a = -4 c / 16.
    const int32_t heights[] = {875, 1500, 1875, 2000, 1875, 1500, 875};
    // x in the formula counts from the middle of the path: the first step is at x = -1.5, so y =
    // -0.5 * 2.25 + 2 = 0.875.
    for (int i = 0; i < 7; ++i) {
        tween.Update(LFloat(true, 125));
        SCOPED_TRACE(i);
        EXPECT_EQ(actor.get_position(), Raw(500 * (i + 1), heights[i], 0));
    }
    tween.Update(LFloat(true, 125));
    EXPECT_EQ(actor.get_position(), Raw(4000, 0, 0));
}

TEST_F(TweenFixture, SideParabolasBulgeAcrossThePath) {
    struct Case {
        TweenType type;
        int32_t z;
    };
    for (const Case& c : {Case{TweenType::LeftParabola, 1000}, Case{TweenType::RightParabola, -1000}}) {
        // A new actor for each case, so both flights start from the origin.
        ActorObject mover;
        BattleTween t(&mover);
        t.DOMove(c.type, Raw(2000, 0, 0), LFloat(true, 1000), LFloat::one);
        t.Update(LFloat(true, 500));
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(mover.get_position(), Raw(1000, 0, c.z));
    }
}

TEST_F(TweenFixture, ASecondMoveWhileOneRunsIsIgnored) {
    tween.DOMove(TweenType::Straight, Raw(1000, 0, 0), LFloat(true, 100), LFloat::zero);
    tween.DOMove(TweenType::Straight, Raw(-5000, 0, 0), LFloat(true, 100), LFloat::zero);
    // One step spans the whole duration, so the end point shows which of the two moves was kept.
    tween.Update(LFloat(true, 100));
    EXPECT_EQ(actor.get_position(), Raw(1000, 0, 0));
    // A shifted actor ignores a new move, too.
    actor.isShift = true;
    tween.DOMove(TweenType::Straight, Raw(-5000, 0, 0), LFloat(true, 100), LFloat::zero);
    EXPECT_TRUE(tween.MoveEnd());
}

// The move finishes inside DOMove, with no Update call.
TEST_F(TweenFixture, ZeroDurationJumpsAndCompletesAtOnce) {
    tween.DOMove(TweenType::UpParabola, Raw(700, 0, 0), LFloat::zero, LFloat::zero);
    EXPECT_EQ(actor.get_position(), Raw(700, 0, 0));
    EXPECT_TRUE(tween.MoveEnd());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(events, 1);
}

TEST_F(TweenFixture, ResetStopsSilentlyAndLeavesTheShiftFlag) {
    tween.DOMove(TweenType::Straight, Raw(1000, 0, 0), LFloat(true, 1000), LFloat::zero);
    tween.Update(LFloat(true, 500));
    tween.Reset();
    // Would have reached 1000 had the move still been running.
    tween.Update(LFloat(true, 500));
    EXPECT_EQ(actor.get_position(), Raw(500, 0, 0));
    // The flag stays set, so a caller must clear it before this actor accepts another move.
    EXPECT_TRUE(actor.isShift);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace Corvane
