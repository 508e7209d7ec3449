#pragma once
// A role of the neutral side: placed at a neutral point, it fights where it stands.
#include "battle/HeroPlayer.h"

namespace Corvane {

class GhostRole : public HeroPlayer {
public:
    explicit GhostRole(const RoleBaseData& data) : HeroPlayer(CampType::Neutral, data, RoleType::Ghost) {}
};

}  // namespace Corvane
