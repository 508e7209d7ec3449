#include <gtest/gtest.h>

#include "battle/roles/GhostRole.h"
#include "battle_view/h31roleFixture.h"

namespace Corvane::RoleViewTest {
namespace {

using GhostControlTest = RoleViewFixture;

TEST_F(GhostControlTest, PlaysHurtAndFallButOutlivesItsDeath) {
    auto ghost = Role(9, RoleType::Ghost);
    GhostControl* view = Shown<GhostControl>(ghost);
    const Engine::Handle<GhostControl> handle = view;
    ghost->DispatchEvent(B_EventType::BATTLE_ONHURT, std::any(std::shared_ptr<BattleEffectInfo>()));
    world.Tick();
    EXPECT_EQ(Current(*view), "Attacked");
    world.Frames(20);
    EXPECT_EQ(Current(*view), "Idle");  // back after the one-shot
    Kill(*ghost);
    ghost->DispatchEvent(B_EventType::BATTLE_ONDIED, std::any(ghost));
    world.Tick();
    EXPECT_EQ(Current(*view), "Falldown");
    EXPECT_TRUE(view->isDie);
    world.Frames(120);
    EXPECT_TRUE(handle);
    EXPECT_EQ(ghost->StateType(), ActionType::None);
    ghost->DispatchEvent(B_EventType::DESTROY);
    world.Tick();
    EXPECT_FALSE(handle);
}

// A neutral role of the simulation's own kind, with its states.
class PlacedGhost : public GhostRole {
public:
    PlacedGhost() { allStateMap = CreateStateAction(); }
};

// The simulation starts a neutral role idle when it places it, shown or not; the view's first
// frame and its animations keep that very state (no second start).
TEST_F(GhostControlTest, PlacedGhostKeepsTheSimulationsStartingState) {
    auto ghost = std::make_shared<PlacedGhost>();
    ghost->SetQuicken(LFloat(true, 1000));
    ghost->SetStartState();  // the placement
    ASSERT_EQ(ghost->StateType(), ActionType::Idle);
    const auto started = ghost->State;
    GhostControl* view = Shown<GhostControl>(ghost);
    ghost->DispatchEvent(B_EventType::BATTLE_ONHURT, std::any(std::shared_ptr<BattleEffectInfo>()));
    world.Frames(30);
    EXPECT_EQ(Current(*view), "Idle");
    EXPECT_EQ(ghost->State, started);
}

}  // namespace
}  // namespace Corvane::RoleViewTest
