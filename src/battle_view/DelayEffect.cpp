/*
 * Counts frame time scaled by the part's speed and, once the count reaches delayTime, shows an
 * object or plays a sound, then disables its own component. ResetTime arms a part by zeroing the
 * count and clearing isOver; OnEnable arms it too, but only while the count has not started.
 */
#include "battle_view/DelayEffect.h"

#include "battle/roles/HeroPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Corvane {

namespace {

// Below this the count is taken as never started.
constexpr float kUnstarted = 0.0001f;

// Advances `timeCount` by the frame at `speed`; true in the frame the delay is reached.
bool Elapse(float& timeCount, float delayTime, float speed) {
    // At speed 2 a delay of 1 is reached after half a second.
    timeCount += Engine::Time::deltaTime() * speed;
    return timeCount >= delayTime;
}

}  // namespace

void DelayEffect::ResetTime(const std::shared_ptr<HeroPlayer>& player) {
    // Without a player nothing is rearmed, and the old count and state stay.
    if (!player) {
        Engine::Log::Error("DelayEffect.ResetTime: no role for " + CacheGameObject()->name());
        return;
    }
    playerSpeed = player->Quicken().ToFloat();
    RecomputeSpeed();
    playerUid = player->Id;
    timeCount = 0;
    isOver = false;
    isUseBigSkill = player->UseBigskill();
    if (Engine::GameObject* go = target.Get()) go->SetActive(false);
}

// The base version destroys the object, while a delayed part stays so that it can be rearmed.
void DelayEffect::Remove(float) {}

// A part whose owner was casting at ResetTime is not slowed until UsedBigskill reports that
// owner's id.
void DelayEffect::UseBigskill(const std::any& obj) { OwnedUseBigskill(obj, isUseBigSkill); }

void DelayEffect::UsedBigskill(const std::any& obj) { OwnedUsedBigskill(obj, playerUid, isUseBigSkill); }

void DelayEffect::OnDarken(bool) {}
void DelayEffect::OnPause(const std::any&) {}

void DelayEffect::SetPlaySpeed(const std::any& obj) {
    if (const auto value = PayloadFloat(obj, "DelayEffect.SetPlaySpeed")) SetBaseSpeed(*value);
}

void DelayEffect::OnEnable() {
    Entity::OnEnable();
    // A count already under way survives disabling and enabling, so the target is hidden again
    // only before the delay starts.
    if (timeCount < kUnstarted) {
        isOver = false;
        if (Engine::GameObject* go = target.Get()) go->SetActive(false);
    }
    SetBaseSpeed(CurrentPlaySpeed());
}

void DelayEffect::Update() {
    Engine::GameObject* go = target.Get();
    if (go == nullptr || isOver) return;
    if (!Elapse(timeCount, delayTime, speed)) return;
    go->SetActive(true);
    SetEnabled(false);
    // Should the component be enabled again with its count still at the end, this keeps the target
    // from being shown twice.
    isOver = true;
}

void DelayEffectSound::ResetTime(float value) {
    playerSpeed = value;
    RecomputeSpeed();
    timeCount = 0;
    isOver = false;
    if (Engine::AudioSource* source = target.Get()) source->Stop();
}

// UseBigskill is not overridden for sounds, so the base version merely counts the cast and the
// delay keeps its speed.
void DelayEffectSound::Remove(float) {}
void DelayEffectSound::OnDarken(bool) {}
void DelayEffectSound::OnPause(const std::any&) {}

void DelayEffectSound::SetPlaySpeed(const std::any& obj) {
    if (const auto value = PayloadFloat(obj, "DelayEffectSound.SetPlaySpeed")) SetBaseSpeed(*value);
}

void DelayEffectSound::OnEnable() {
    Entity::OnEnable();
    if (timeCount < kUnstarted) {
        isOver = false;
        if (Engine::AudioSource* source = target.Get()) source->Stop();
    }
    SetBaseSpeed(CurrentPlaySpeed());
}

void DelayEffectSound::Update() {
    Engine::AudioSource* source = target.Get();
    if (source == nullptr || isOver) return;
    if (!Elapse(timeCount, delayTime, speed)) return;
    source->Play();
    SetEnabled(false);
    isOver = true;
}

}  // namespace Corvane
