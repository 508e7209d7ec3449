#pragma once
// A companion a hero role brings along: it has no attributes, gear or skills of its own and
// answers with its owner's attributes and move speed.
#include <memory>

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

class PetRole : public HeroPlayer {
public:
    // The pet of config row id for owner (its camp is the owner's).
    static std::shared_ptr<PetRole> Create(int32_t id, const std::shared_ptr<HeroPlayer>& owner);

    StateMap CreateStateAction() override;
    // Follow, as an initialisation.
    void SetStartState() override;
    LFloat MoveSpeed() const override;
    int32_t GetAttr(int32_t type) const override;
    using HeroPlayer::GetAttr;

protected:
    explicit PetRole(CampType camp) : HeroPlayer(camp, RoleType::PET) {}

private:
    std::shared_ptr<HeroPlayer> Owner(const char* where) const;
};

}  // namespace Corvane
