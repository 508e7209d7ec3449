#pragma once
// A hero or monster standing in a side's formation; it brings the pets its config row names.
#include <memory>

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

class HeroRole : public HeroPlayer {
public:
    // A role built from a set-up record.
    static std::shared_ptr<HeroRole> Create(CampType camp, const RoleBaseData& data);
    // A role that carries only its id (a key for look-ups by id).
    static std::shared_ptr<HeroRole> Create(int64_t uid);

    StateMap CreateStateAction() override;
    // The eight states of a fighting role (heroes, monsters, summons), new instances each call.
    static StateMap CreateRoleStates();
    // The base skill lists, then the pets of the config row, in order.
    void InitSkill(const std::vector<int32_t>& otherSkill) override;

protected:
    explicit HeroRole(CampType camp) : HeroPlayer(camp, RoleType::HERO) {}
    explicit HeroRole(int64_t uid) : HeroPlayer(uid) {}
};

}  // namespace Corvane
