#include <gtest/gtest.h>

#include "battle_view/BattleEffect.h"
#include "battle_view/BattleSceneCtrl.h"
#include "battle_view/DelayEffect.h"
#include "battle_view/EntityFixture.h"
#include "battle_view/PSScale.h"
#include "engine/audio/Audio.h"
#include "engine/core/Handle.h"
#include "engine/core/LogCapture.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/XTimer.h"

namespace Corvane::EntityTests {
namespace {

class BattleEffectTest : public EntityFixture {
protected:
    // An effect of `role` with one coloured renderer and one particle system, shown.
    BattleEffect* Effect(const std::shared_ptr<HeroPlayer>& role) {
        auto* root = Root();
        renderer = AddRenderer(root, MaterialWith({{"_Color", {1, 1, 1, 1}}}));
        particles = AddParticles(root);
        auto* e = root->AddComponent<BattleEffect>();
        e->SetEntity(root, role);
        root->SetActive(true);
        return e;
    }
    bool Dark() const {
        Engine::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetColor("_Color")[0] < 1;
    }
    Engine::Renderer* renderer = nullptr;
    Engine::ParticleSystem* particles = nullptr;
};

// The role's quicken joins the play speed; the particles follow.
TEST_F(BattleEffectTest, TakesTheOwnersQuicken) {
    Notify(B_EventType::CHANGE_SPEED, 2.0f);
    auto* e = Effect(Role(5, 1.5f));
    EXPECT_EQ(e->playerUid, 5);
    EXPECT_FLOAT_EQ(e->PlayerSpeed(), 1.5f);
    Notify(B_EventType::CHANGE_SPEED, 2.0f);
    EXPECT_FLOAT_EQ(e->Speed(), 3.0f);
    EXPECT_FLOAT_EQ(particles->main.simulationSpeed, 3.0f);
    Notify(B_EventType::USE_BIGSKILL, int64_t{9});
    EXPECT_NEAR(e->Speed(), 0.9f, 1e-5);
    EXPECT_NEAR(particles->main.simulationSpeed, 0.9f, 1e-5);
}

// Another role's big skills slow and darken the effect until the last of them ends; its own
// role's big skill leaves it alone, and the flag clears when that skill ends.
TEST_F(BattleEffectTest, BigSkillsOfOthersSlowAndDarkenUntilTheLastEnds) {
    auto* other = Effect(Role(1, 1));
    auto* otherRenderer = renderer;
    auto* own = Effect(Role(2, 1, true));
    ASSERT_TRUE(own->isUseBigSkill);
    Notify(B_EventType::USE_BIGSKILL, int64_t{2});
    Notify(B_EventType::USE_BIGSKILL, int64_t{3});
    EXPECT_NEAR(other->SpeedScale(), 0.3f, 1e-5);
    EXPECT_TRUE(other->DarkenState());
    EXPECT_FLOAT_EQ(own->SpeedScale(), 1.0f);
    EXPECT_FALSE(own->DarkenState());
    EXPECT_FALSE(Dark());
    Notify(B_EventType::USED_BIGSKILL, int64_t{2});
    EXPECT_FALSE(own->isUseBigSkill);
    EXPECT_TRUE(other->DarkenState()) << "one big skill still plays";
    Engine::MaterialPropertyBlock block;
    otherRenderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetColor("_Color")[0], 0.5f);
    Notify(B_EventType::USED_BIGSKILL, int64_t{3});
    EXPECT_FLOAT_EQ(other->SpeedScale(), 1.0f);
    EXPECT_FALSE(other->DarkenState());
    otherRenderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetColor("_Color")[0], 1.0f);
}

// One particle system (delay 0.2, lifetime 1, duration 1.5) and a delayed part of 0.5 make 2.2 s;
// with an early attack of 0.1 and quicken 1 the callback comes after 2.1 s of battle view time,
// and the self-removal after 2.4 s of the effect's own time.
TEST_F(BattleEffectTest, LengthCallbackAndRemovalTiming) {
    auto* root = Root();
    auto* ps = AddParticles(root);
    ps->main.startDelayMultiplier = 0.2f;
    ps->main.startLifetimeMultiplier = 1;
    ps->main.duration = 1.5f;
    auto* part = Engine::GameObject::Create("part", root->transform());
    part->AddComponent<DelayEffect>()->delayTime = 0.5f;
    auto* e = root->AddComponent<BattleEffect>();
    const float length = PSScale::Reset(root, 2);
    EXPECT_FLOAT_EQ(length, 2.2f);
    EXPECT_EQ(root->transform()->localScale(), Engine::Vector3(2, 2, 2));
    e->SetEntity(root, Role(1, 1));
    root->SetActive(true);

    XTimer battleView;  // the battle view timer at play speed 1
    const auto delay = PSScale::CallbackDelay(length, 0.1f, 1);
    ASSERT_TRUE(delay);
    float calledAt = -1;
    float t = 0;
    battleView.DelayCall(*delay, e->WhileAlive([&] { calledAt = t; }));
    e->Remove(PSScale::RemoveDelay(length));
    const Engine::Handle<Engine::GameObject> held(root);
    float removedAt = -1;
    while (t < 3 && removedAt < 0) {
        world.Tick();
        t += Engine::TestWorld::kFrame;
        battleView.Update(Engine::TestWorld::kFrame);
        battleView.LateUpdate();
        if (!held.Get()) removedAt = t;
    }
    EXPECT_NEAR(calledAt, 2.1f, 0.02f);
    EXPECT_NEAR(removedAt, 2.4f, 0.04f);
}

// The completion delay: (length − early attack) / q; a q of 0 schedules nothing.
TEST_F(BattleEffectTest, CallbackDelayByWholeQuicken) {
    struct Case {
        int32_t q;
        std::optional<float> delay;
    };
    for (const Case& c : {Case{1, 2.1f}, Case{2, 1.05f}, Case{0, std::nullopt}, Case{-1, std::nullopt}}) {
        const auto delay = PSScale::CallbackDelay(2.2f, 0.1f, c.q);
        ASSERT_EQ(delay.has_value(), c.delay.has_value()) << c.q;
        if (delay) {
            EXPECT_FLOAT_EQ(*delay, *c.delay);
        }
    }
}

// The removal delay runs on the effect's own time: it stretches with the slow-down and shrinks
// with the play speed and quicken.
TEST_F(BattleEffectTest, RemovalDelayFollowsTheEffectsSpeed) {
    struct Case {
        float playSpeed;
        float quicken;
        bool slowed;
        float seconds;
    };
    for (const Case& c : {Case{1, 1, false, 1}, Case{2, 1, false, 0.5f}, Case{1, 2, false, 0.5f},
                          Case{1, 1, true, 1 / 0.3f}}) {
        auto* e = Effect(Role(1, c.quicken));
        Notify(B_EventType::CHANGE_SPEED, c.playSpeed);
        if (c.slowed) Notify(B_EventType::USE_BIGSKILL, int64_t{2});
        const Engine::Handle<Engine::GameObject> held(e->gameObject());
        e->Remove(1);
        float t = 0;
        while (held.Get() && t < 5) {
            world.Tick();
            t += Engine::TestWorld::kFrame;
        }
        EXPECT_NEAR(t, c.seconds, 0.04f) << c.playSpeed << " " << c.quicken << " " << c.slowed;
        Notify(B_EventType::USED_BIGSKILL, int64_t{2});
    }
}

// A scene clear removes at once; a callback of a removed view does nothing.
TEST_F(BattleEffectTest, SceneClearRemovesAtOnceAndSilencesItsCallbacks) {
    auto* pool = GamePoolManager::Instance()->ObjPool();
    auto* e = Effect(Role(1, 1));
    const Engine::Handle<Engine::GameObject> held(e->gameObject());
    int calls = 0;
    auto later = e->WhileAlive([&] { ++calls; });
    later();
    Notify(B_EventType::CLEAR_SCENE, {});
    EXPECT_TRUE(pool->IsExist(particles->gameObject()->name()));
    later();
    world.Tick();
    EXPECT_EQ(held.Get(), nullptr);
    later();
    EXPECT_EQ(calls, 1);
}

// The editor switch plays the particles once.
TEST_F(BattleEffectTest, TestSwitchPlaysTheParticles) {
    auto* e = Effect(Role(1, 1));
    particles->Stop();
    e->testEffect = true;
    world.Tick();
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_FALSE(e->testEffect);
}

// Length parts one by one: particles (a negative rate keeps the lifetime alone), the first
// animator's clips, the skeletal animation playing; nothing gives 0.
TEST_F(BattleEffectTest, LengthTakesTheLongestPart) {
    {
        auto* root = Root();
        auto* ps = AddParticles(root, false);
        ps->main.startLifetimeMultiplier = 0.5f;
        ps->main.duration = 3;
        ps->emission.rateOverTimeMultiplier = -1;
        EXPECT_FLOAT_EQ(PSScale::Reset(root, 1), 0.5f);
        auto* an = AddAnimator(root);
        auto controller = std::make_shared<Engine::RuntimeAnimatorController>();
        controller->animationClips = {{"a", 0.4f}, {"b", 0.6f}};
        an->SetRuntimeAnimatorController(controller);
        EXPECT_FLOAT_EQ(PSScale::Reset(root, 1), 1.0f);
    }
    EXPECT_FLOAT_EQ(PSScale::Reset(Root(), 1), 0.0f);
    Engine::LogCapture log;
    EXPECT_FLOAT_EQ(PSScale::Reset(nullptr, 1), 0.0f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

class DelayEffectTest : public EntityFixture {};

// Rearmed, the part hides its target and shows it once the delay has run at its speed (play
// speed x quicken), then stops; another role's big skill slows it but never darkens it.
TEST_F(DelayEffectTest, ShowsItsTargetAfterTheDelayAtItsSpeed) {
    auto* root = Root();
    auto* shown = Engine::GameObject::Create("shown", root->transform());
    AddRenderer(shown, MaterialWith({{"_Color", {1, 1, 1, 1}}}));
    auto* d = root->AddComponent<DelayEffect>();
    d->target = shown;
    d->delayTime = 1;
    d->ResetTime(Role(4, 1.5f));
    EXPECT_FALSE(shown->activeSelf());
    root->SetActive(true);
    Notify(B_EventType::CHANGE_SPEED, 2.0f);
    EXPECT_FLOAT_EQ(d->Speed(), 3.0f);
    world.Frames(19);
    EXPECT_FALSE(shown->activeSelf());
    world.Frames(2);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(d->enabled());
    EXPECT_TRUE(d->isOver);

    d->ResetTime(Role(4, 1));
    d->SetEnabled(true);
    Notify(B_EventType::USE_BIGSKILL, int64_t{9});
    EXPECT_NEAR(d->Speed(), 0.3f, 1e-5);
    const auto* r = shown->GetComponentInChildren<Engine::Renderer>(true);
    Engine::MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    EXPECT_FALSE(block.HasColor("_Color"));
}

// Without a target the part never completes and stays enabled.
TEST_F(DelayEffectTest, WithoutTargetNeverCompletes) {
    auto* root = Root();
    auto* d = root->AddComponent<DelayEffect>();
    d->delayTime = 0.1f;
    d->ResetTime(Role(1, 1));
    root->SetActive(true);
    world.Frames(30);
    EXPECT_FALSE(d->isOver);
    EXPECT_TRUE(d->enabled());
}

// The sound part stops its source when rearmed, plays it after the delay, and keeps its pace
// through big skills.
TEST_F(DelayEffectTest, SoundPlaysAfterTheDelayUnslowed) {
    auto* root = Root();
    auto* source = root->AddComponent<Engine::AudioSource>();
    auto* d = root->AddComponent<DelayEffectSound>();
    d->target = source;
    d->delayTime = 0.5f;
    source->Play();
    d->ResetTime(1);
    EXPECT_FALSE(source->isPlaying());
    root->SetActive(true);
    Notify(B_EventType::USE_BIGSKILL, int64_t{9});
    EXPECT_FLOAT_EQ(d->Speed(), 1.0f);
    world.Frames(29);
    EXPECT_FALSE(source->isPlaying());
    world.Frames(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(d->enabled());
}

class BattleSceneCtrlTest : public EntityFixture {};

// The scene darkens with a big skill without slowing, and keeps its alpha: a pure black colour
// gets no override while a white one halves its colour channels only.
TEST_F(BattleSceneCtrlTest, DarkensUnslowedKeepingAlpha) {
    auto* root = Root();
    auto* black = AddRenderer(root, MaterialWith({{"_Color", {0, 0, 0, 1}}}));
    auto* white = AddRenderer(root, MaterialWith({{"_Color", {1, 1, 1, 1}}}));
    auto* scene = root->AddComponent<BattleSceneCtrl>();
    root->SetActive(true);
    EXPECT_FALSE(scene->darkenModifyAlpha);
    Notify(B_EventType::USE_BIGSKILL, int64_t{1});
    EXPECT_TRUE(scene->DarkenState());
    EXPECT_FLOAT_EQ(scene->Speed(), 1.0f);
    Engine::MaterialPropertyBlock block;
    black->GetPropertyBlock(block);
    EXPECT_FALSE(block.HasColor("_Color"));
    white->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_Color"), (Rgba{0.5f, 0.5f, 0.5f, 1}));
    Notify(B_EventType::USED_BIGSKILL, int64_t{1});
    EXPECT_FALSE(scene->DarkenState());
}

}  // namespace
}  // namespace Corvane::EntityTests
