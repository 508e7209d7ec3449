#pragma once
// A role of the neutral side: placed at a neutral point, it fights where it stands (no walking
// states).
#include <memory>

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

class GhostRole : public HeroPlayer {
public:
    static std::shared_ptr<GhostRole> Create(const RoleBaseData& data);

    StateMap CreateStateAction() override;
    // Idle, as an initialisation.
    void SetStartState() override;

protected:
    GhostRole() : HeroPlayer(CampType::Neutral, RoleType::Ghost) {}
};

}  // namespace Corvane
