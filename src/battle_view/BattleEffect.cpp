/*
 * Binds an effect to the role that owns it and ages it on a private timer. SetEntity copies the
 * role's id, quicken and casting flag, which the big-skill handlers pass on later, so it has to
 * run before those events matter.
 */
#include "battle_view/BattleEffect.h"

#include "battle/roles/HeroPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Corvane {

void BattleEffect::SetEntity(Engine::GameObject*, const std::shared_ptr<HeroPlayer>& player) {
    if (!player) {
        Engine::Log::Error("BattleEffect.SetEntity: no role for " + CacheGameObject()->name());
        return;
    }
    playerUid = player->Id;
    playerSpeed = player->Quicken().ToFloat();
    RecomputeSpeed();
    isUseBigSkill = player->UseBigskill();
    InitComponent();
    InitAnim();
}

void BattleEffect::Remove(float delay) {
    if (delay <= 0) {
        Entity::Remove(delay);
        return;
    }
    const Engine::Handle<BattleEffect> self(this);
    // Entity::Remove is named outright: a plain Remove(delay) would come back here and queue the
    // same delay again, without end.
    timer.DelayCall(delay, [self, delay] { self.Call([&](BattleEffect& e) { e.Entity::Remove(delay); }); });
}

void BattleEffect::UseBigskill(const std::any& obj) { OwnedUseBigskill(obj, isUseBigSkill); }

void BattleEffect::UsedBigskill(const std::any& obj) { OwnedUsedBigskill(obj, playerUid, isUseBigSkill); }

void BattleEffect::SetPlaySpeed(const std::any& obj) { Entity::SetPlaySpeed(obj); }

void BattleEffect::ClearScene(const std::any&) { Remove(0); }

void BattleEffect::Awake() { Entity::Awake(); }

void BattleEffect::Update() {
    if (testEffect) {
        testEffect = false;
        PlayParticle();
    }
    // Scaled time: at speed 2, a Remove(1) runs after half a second of frame time.
    timer.Update(Engine::Time::deltaTime() * speed);
}

void BattleEffect::LateUpdate() { timer.LateUpdate(); }

}  // namespace Corvane
