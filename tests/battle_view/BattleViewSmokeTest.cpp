#include <gtest/gtest.h>

#include "battle/roster/IArrayArmyCores.h"
#include "battle_view/ArrayArmyManager.h"
#include "engine/core/TestWorld.h"
#include "framework/core/SingletonState.h"

namespace Corvane {
namespace {

// Before any set-up the views and the roster see an empty formation of three teams.
TEST(BattleViewFormation, AFreshSetUpIsAnEmptyFormationBoundForTheRoster) {
    SingletonState::ResetAll();
    Engine::TestWorld world;
    ArrayArmyManager& formation = *ArrayArmyManager::Instance();
    EXPECT_EQ(formation.HeroIndex(), 0);
    EXPECT_FALSE(formation.CurrHeroCore()->IsDraging());
    EXPECT_EQ(IArrayArmyCores::Get(), &formation);
    for (int32_t team = 0; team < ArrayArmyManager::kTeams; ++team) {
        EXPECT_EQ(formation.SlotCount(team), 6);
        EXPECT_EQ(formation.heroCore[size_t(team)]->mIndex, team);
        for (int32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(formation.SlotPlayer(team, slot), nullptr);
    }
    EXPECT_EQ(formation.SlotCount(3), 0);
    EXPECT_EQ(formation.SlotPlayer(0, 6), nullptr);
    Engine::Object::Destroy(formation.gameObject());
    world.Tick();
    EXPECT_EQ(IArrayArmyCores::Get(), nullptr);  // unbound when it goes
}

}  // namespace
}  // namespace Corvane
