#pragma once
// A hero or monster standing in a side's formation.
#include "battle/HeroPlayer.h"

namespace Corvane {

class HeroRole : public HeroPlayer {
public:
    HeroRole(CampType camp, const RoleBaseData& data) : HeroPlayer(camp, data, RoleType::HERO) {}
    explicit HeroRole(int64_t uid) : HeroPlayer(uid) {}
};

}  // namespace Corvane
