#include <gtest/gtest.h>

#include "battle/roles/PetRole.h"
#include "battle_view/h31roleFixture.h"

namespace Corvane::RoleViewTest {
namespace {

class PetControlTest : public RoleViewFixture {
protected:
    // A pet of `owner`, placed by the simulation in its starting state.
    std::shared_ptr<HeroPlayer> Pet(const std::shared_ptr<HeroPlayer>& owner) {
        auto pet = Role(owner->Id * 10, RoleType::PET);
        pet->parent = owner;
        return pet;
    }
    std::shared_ptr<HeroPlayer> owner = Role(5);
};

TEST_F(PetControlTest, PlaysIdleAndMoveOnItsRolesEvents) {
    auto pet = Pet(owner);
    PetControl* view = Shown<PetControl>(pet);
    pet->OnMove();
    world.Tick();
    EXPECT_EQ(Current(*view), "Move");
    EXPECT_TRUE(Looping(*view));
    pet->OnIdle();
    world.Tick();
    EXPECT_EQ(Current(*view), "Idle");
    EXPECT_EQ(pet->StateType(), ActionType::None);  // the view leaves the role's state alone
}

// A pet of the simulation's own kind, with its states.
class PlacedPet : public PetRole {
public:
    PlacedPet() : PetRole(CampType::Atk) { allStateMap = CreateStateAction(); }
};

// The simulation starts a pet following when it places its owner, shown or not; the view's first
// frame and its animations keep that very state (no second start).
TEST_F(PetControlTest, PlacedPetKeepsTheSimulationsStartingState) {
    auto pet = std::make_shared<PlacedPet>();
    pet->parent = owner;
    pet->SetQuicken(LFloat(true, 1000));
    owner->pets.push_back(pet);
    owner->SetDest(LVector3(2, 0, 0));  // the placement: pets start following
    ASSERT_EQ(pet->StateType(), ActionType::Follow);
    const auto started = pet->State;
    PetControl* view = Shown<PetControl>(pet);
    pet->OnMove();
    world.Tick();
    pet->OnIdle();
    world.Tick();
    EXPECT_EQ(Current(*view), "Idle");
    EXPECT_EQ(pet->State, started);
}

TEST_F(PetControlTest, OwnersDeathFellsThePetAndDestroysItsViewASecondLater) {
    auto pet = Pet(owner);
    PetControl* view = Shown<PetControl>(pet);
    const Engine::Handle<PetControl> handle = view;
    owner->DispatchEvent(B_EventType::BATTLE_ONDIED, std::any(owner));
    world.Tick();
    EXPECT_EQ(Current(*view), "Falldown");
    world.Frames(58);
    EXPECT_TRUE(handle);
    world.Frames(3);  // 1 s of real time
    EXPECT_FALSE(handle);
    EXPECT_TRUE(pool().IsExist("model"));
}

TEST_F(PetControlTest, OwnersDestroyEventDestroysThePetView) {
    auto pet = Pet(owner);
    PetControl* view = Shown<PetControl>(pet);
    owner->DispatchEvent(B_EventType::DESTROY);
    EXPECT_TRUE(view->destroyValue);
    // Its handlers on the owner went with it: another death of the owner finds none.
    world.Tick();
    owner->DispatchEvent(B_EventType::BATTLE_ONDIED, std::any(owner));
    world.Frames(70);
}

TEST_F(PetControlTest, OutsideABattleThePetListensToNeitherItselfNorItsOwner) {
    auto pet = Pet(owner);
    PetControl* view = Shown<PetControl>(pet, false);
    pet->OnMove();
    owner->DispatchEvent(B_EventType::DESTROY);
    world.Tick();
    EXPECT_EQ(Current(*view), "Idle");
    EXPECT_FALSE(view->destroyValue);
}


}  // namespace
}  // namespace Corvane::RoleViewTest
