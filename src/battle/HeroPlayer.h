#pragma once
// A battle role. Only what the battle frame and the set-up records rely on is declared here: its
// id, side, kind and slot, the battle it belongs to, its own logic timer, and the per-frame steps
// the role registry calls. Construction from a record, attributes, skills and behaviour come with
// the role code, which overrides the virtual steps.
#include <cstdint>

#include "battle/CampType.h"
#include "battle/LTimer.h"

namespace Corvane {

class GameCtrl;
class RoleBaseData;

class HeroPlayer {
public:
    HeroPlayer(CampType camp, const RoleBaseData& data, RoleType roleType);
    // A role that carries only its id: a key for look-ups by id; it never takes part in a battle.
    explicit HeroPlayer(int64_t uid);
    virtual ~HeroPlayer();

    HeroPlayer(const HeroPlayer&) = delete;
    HeroPlayer& operator=(const HeroPlayer&) = delete;

    RoleType Type = RoleType::UNKNOWN;
    int64_t Id = 0;
    CampType camp = CampType::Atk;
    int32_t Index = 0;  // slot in its side's formation
    bool isDie = false;
    GameCtrl* Ctrl = nullptr;  // the battle that placed the role; not owned
    LTimer timer;              // the role's own delayed calls

    // The role's step (advances its timer) and late step (its timer's firing pass).
    virtual void Update(LFloat dt);
    virtual void LateUpdate();
    virtual void Dispose();

protected:
    bool disposeValue = false;
};

}  // namespace Corvane
