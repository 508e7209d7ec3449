#pragma once
// The touch test of a line projectile: after each move, every role of the battle (attackers,
// defenders, neutrals, each in its map order) strictly inside the squared radius is reported.
// It keeps no memory: a role that stays inside is reported at every move.
#include <functional>

#include "battle/IBaseCtrl.h"
#include "battle/combat/ICombatRole.h"
#include "math/LFloat.h"

namespace Corvane {

class ActorObject;

class LCollision : public IBaseCtrl {
public:
    using CallBack = std::function<void(const CombatRolePtr&)>;

    // target: the projectile, which owns the test. maps: the battle's registry maps (may be null).
    LCollision(ActorObject* target, const CombatRoleMaps* maps);

    // Nothing in the battle calls it; the projectile sets its callback at construction.
    void StartCollect(CallBack callBack) { callBack_ = std::move(callBack); }
    // dt is not read.
    void Update(LFloat dt) override;
    void CheckCollision(const CombatRolePtr& role);
    void LateUpdate() override {}
    void Dispose() override {}

    LFloat Pow2Radius() const { return pow2radius; }

private:
    void Walk(const CombatRoleMap* map);

    ActorObject* target;
    const CombatRoleMaps* maps_;
    LFloat pow2radius;
    CallBack callBack_;
};

}  // namespace Corvane
