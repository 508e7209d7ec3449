#pragma once
// The battle scene's own entity: it darkens while a big skill plays but is never slowed, and
// keeps its colours' alpha when darkened.
#include "battle_view/Entity.h"

namespace Corvane {

class BattleSceneCtrl : public Entity {
public:
    void UseBigskill(const std::any& obj) override;
    void UsedBigskill(const std::any& obj) override;
    void OnPause(const std::any& obj) override;

    void Awake() override;
};

}  // namespace Corvane
