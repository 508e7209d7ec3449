#include "battle_view/Entity.h"

#include "engine/core/GameObject.h"

namespace Corvane {

Engine::Transform* Entity::CacheTransform() {
    if (mTrans == nullptr) mTrans = transform();
    return mTrans;
}
Engine::GameObject* Entity::CacheGameObject() {
    if (mGo == nullptr) mGo = gameObject();
    return mGo;
}
void Entity::SetBaseSpeed(float value) {
    baseSpeed = value;
    speed = baseSpeed * speedScale * playerSpeed;
}
void Entity::SetSpeedScale(float value) {
    speedScale = value;
    speed = baseSpeed * speedScale * playerSpeed;
}
void Entity::InitComponent() { isInit = true; }
void Entity::PlayParticle() {}
void Entity::InitAnim() { initSkeletonAnim = true; }
void Entity::Remove(float) {}
void Entity::UseBigskill(const std::any&) {}
void Entity::UsedBigskill(const std::any&) {}
void Entity::OnDarken(bool) {}
void Entity::SlowDown(const std::any&) {}
void Entity::OnPause(const std::any&) {}
void Entity::SetPlaySpeed(const std::any&) {}
void Entity::ClearScene(const std::any&) {}
void Entity::Awake() {}
void Entity::OnEnable() {}
void Entity::OnDestroy() {}
void Entity::OnDisable() {}

}  // namespace Corvane
