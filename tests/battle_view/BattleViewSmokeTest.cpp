#include <gtest/gtest.h>

#include "battle_view/BattleViewServices.h"

namespace Corvane {
namespace {

// Without a formation or idle battle bound, the views see an empty formation.
TEST(BattleViewServices, StandInAnswersAnEmptyFormation) {
    EXPECT_EQ(BattleViewServices::Formation().HeroIndex(), 0);
    EXPECT_EQ(BattleViewServices::Formation().CurrHeroCorePlayer(0), nullptr);
    EXPECT_FALSE(BattleViewServices::Formation().IsDraging());
}

}  // namespace
}  // namespace Corvane
