/*
 * Checks a bare actor: its starting values, the tween bound to it, and its event listeners. The
 * event test hooks one counting handler to a range of event types on one actor, then shows that
 * another actor's events and plain property writes leave the count alone.
 */
#include <gtest/gtest.h>

#include <any>

#include "battle/roles/Actor/ActorObject.h"
#include "battle/roles/ActorObject.h"

namespace Corvane {
namespace {

int g_heard = 0;
void Heard() { ++g_heard; }

TEST(ActorObject, StartsAtTheOriginWithUnitSizeAndItsOwnDriver) {
    ActorObject actor;
    const LVector3 zero;
    EXPECT_EQ(actor.get_position(), zero);
    EXPECT_EQ(actor.get_forward(), zero);
    EXPECT_EQ(actor.get_right(), zero);
    EXPECT_EQ(actor.get_up(), zero);
    EXPECT_EQ(actor.get_size()._val, 1000);
    EXPECT_EQ(actor.tween.Owner(), &actor);
    EXPECT_FALSE(actor.isShift);
    EXPECT_EQ(actor.Ctrl, nullptr);

    // An instant move goes through the position setter.
    actor.tween.DOMove(LVector3(1, 2, 3), LFloat());
    EXPECT_EQ(actor.get_position(), LVector3(1, 2, 3));

    Actor::ActorObject holder;
    EXPECT_FALSE(bool(holder.obj));
}

TEST(ActorObject, EventsStayOnTheirActorAndPlainWritesRaiseNone) {
    ActorObject a, b;
    g_heard = 0;
    const auto handler = ActorObject::Callback::Bind<&Heard>();
    // Types 0 to 60 share the handler, so a setter raising one of them would show in the count.
    for (int t = 0; t < 61; ++t) a.AddEventListener(B_EventType(t), handler);
    b.DispatchEvent(B_EventType::BATTLE_ONMOVE);
    b.DispatchEvent(B_EventType::BATTLE_ONDIED, std::any(1));
    a.set_position(LVector3(4, 0, 0));
    a.set_forward(LVector3(0, 0, 1));
    a.set_size(LFloat(2));
    a.set_position(LVector3(4, 0, 0));
    EXPECT_EQ(g_heard, 0);
    a.DispatchEvent(B_EventType::BATTLE_ONMOVE);
    EXPECT_EQ(g_heard, 1);
    // OnDestroy drops the listeners, so the same event no longer moves the count from 1.
    a.OnDestroy();
    a.DispatchEvent(B_EventType::BATTLE_ONMOVE);
    EXPECT_EQ(g_heard, 1);
}

}  // namespace
}  // namespace Corvane
