#pragma once
// A role made by a summon effect: it lives for its config row's time_dur on its own timer (so its
// speed changes stretch or shrink it) and dies with its summoner, whichever comes first.
#include <any>
#include <memory>

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

class SummonRole : public HeroPlayer {
public:
    // A summon of summoner: its camp, slot summoner's + 6, its lifetime and its death link.
    static std::shared_ptr<SummonRole> Create(const std::shared_ptr<HeroPlayer>& summoner,
                                              const RoleBaseData& data);
    // A summon without summoner, lifetime or death link, at the given slot.
    static std::shared_ptr<SummonRole> Create(CampType camp, int32_t index, const RoleBaseData& data);

    StateMap CreateStateAction() override;

protected:
    explicit SummonRole(CampType camp) : HeroPlayer(camp, RoleType::SUMMON) {}

private:
    // The summoner's death, heard in the form it is raised (with the dead role as payload).
    void OnParentDied(const std::any& role);
};

}  // namespace Corvane
