#include "battle_view/BattleSceneCtrl.h"

namespace Corvane {

void BattleSceneCtrl::UseBigskill(const std::any& obj) {
    Entity::UseBigskill(obj);
    OnDarken(true);
}

void BattleSceneCtrl::UsedBigskill(const std::any& obj) { Entity::UsedBigskill(obj); }

void BattleSceneCtrl::OnPause(const std::any&) {}

// The scene keeps its alpha: cleared before the colours are first read.
void BattleSceneCtrl::Awake() {
    darkenModifyAlpha = false;
    Entity::Awake();
}

}  // namespace Corvane
