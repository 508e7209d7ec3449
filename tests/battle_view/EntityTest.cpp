#include <gtest/gtest.h>

#include <optional>

#include "battle_view/Entity.h"
#include "battle_view/EntityFixture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonFixture.h"
#include "engine/core/LogCapture.h"
#include "framework/assets/GamePoolManager.h"

namespace Corvane::EntityTests {
namespace {

// The base entity with the owner's factor settable and the scene clears counted.
class ProbeEntity : public Entity {
public:
    void SetPlayerSpeed(float value) {
        playerSpeed = value;
        RecomputeSpeed();
    }
    void ClearScene(const std::any&) override { ++clears; }
    int clears = 0;
};

using EntityTest = EntityFixture;

ProbeEntity* Show(Engine::GameObject* root) {
    auto* e = root->AddComponent<ProbeEntity>();
    root->SetActive(true);
    return e;
}

// Play speed 2, the slow ratio 0.3 and quicken 1.5 give 0.9, and the particle systems (inactive
// ones too) and animators follow every change.
TEST_F(EntityTest, SpeedIsPlaySpeedTimesSlowTimesOwnerAndDrivesParticlesAndAnimators) {
    auto* root = Root();
    auto* ps = AddParticles(root);
    auto* hidden = AddParticles(root, false);
    auto* an = AddAnimator(root);
    auto* e = Show(root);
    e->SetPlayerSpeed(1.5f);
    Notify(B_EventType::CHANGE_SPEED, 2.0f);
    EXPECT_FLOAT_EQ(e->Speed(), 3.0f);
    e->SlowDown(true);
    EXPECT_NEAR(e->Speed(), 0.9f, 1e-5);
    EXPECT_NEAR(e->BaseSpeed(), 0.9f, 1e-5);
    for (float s : {ps->main.simulationSpeed, hidden->main.simulationSpeed, an->speed}) EXPECT_NEAR(s, 0.9f, 1e-5);
    e->SlowDown(false);
    EXPECT_FLOAT_EQ(e->SpeedScale(), 1.0f);
    EXPECT_FLOAT_EQ(ps->main.simulationSpeed, 3.0f);
    EXPECT_FLOAT_EQ(an->speed, 3.0f);
}

// Any number boxes a speed; anything else is logged and changes nothing.
TEST_F(EntityTest, SpeedPayloads) {
    auto* e = Show(Root());
    struct Case {
        std::any payload;
        std::optional<float> speed;
    };
    const Case cases[] = {{2.0f, 2.0f}, {3.0, 3.0f}, {int32_t{4}, 4.0f}, {int64_t{0}, 0.0f},
                          {std::string("5"), std::nullopt}, {std::any(), std::nullopt}};
    for (const auto& c : cases) {
        e->SetPlaySpeed(1.0f);
        Engine::LogCapture log;
        Notify(B_EventType::CHANGE_SPEED, c.payload);
        EXPECT_FLOAT_EQ(e->Speed(), c.speed.value_or(1.0f));
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), c.speed ? 0u : 1u);
    }
    Engine::LogCapture log;
    e->SlowDown(1.0f);
    EXPECT_FLOAT_EQ(e->SpeedScale(), 1.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "SlowDown"));
}

// The darkened colour is half the base on every channel; without darkenModifyAlpha the alpha
// stays, so pure black gets no override at all. Properties the material lacks, and renderers
// without a material, are left alone; the shared materials never change.
TEST_F(EntityTest, DarkeningOverridesThroughTheBlockOnly) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Rgba>> colors;
        bool modifyAlpha;
        std::optional<Rgba> color;  // "_Color" in the block while dark
        std::optional<Rgba> tint;   // "_TintColor" in the block while dark
    };
    const Case cases[] = {
        {"colour", {{"_Color", {1, 0.8f, 0.6f, 1}}}, true, Rgba{0.5f, 0.4f, 0.3f, 0.5f}, std::nullopt},
        {"colour, alpha kept", {{"_Color", {1, 0.8f, 0.6f, 1}}}, false, Rgba{0.5f, 0.4f, 0.3f, 1}, std::nullopt},
        {"black", {{"_Color", {0, 0, 0, 1}}}, true, Rgba{0, 0, 0, 0.5f}, std::nullopt},
        {"black, alpha kept", {{"_Color", {0, 0, 0, 1}}}, false, std::nullopt, std::nullopt},
        {"tint", {{"_TintColor", {0.5f, 0.5f, 0.5f, 0.5f}}}, true, std::nullopt, Rgba{0.25f, 0.25f, 0.25f, 0.25f}},
        {"both", {{"_Color", {1, 1, 1, 1}}, {"_TintColor", {0.2f, 0.4f, 0.6f, 0.8f}}}, false, Rgba{0.5f, 0.5f, 0.5f, 1},
         Rgba{0.1f, 0.2f, 0.3f, 0.8f}},
        {"no colour properties", {}, true, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* root = Root();
        auto material = MaterialWith(c.colors);
        auto* r = AddRenderer(root, material);
        auto* bare = AddRenderer(root, nullptr);
        auto* e = root->AddComponent<ProbeEntity>();
        e->darkenModifyAlpha = c.modifyAlpha;
        e->InitComponent();
        root->SetActive(true);
        e->OnDarken(true);
        EXPECT_TRUE(e->DarkenState());
        Engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        EXPECT_EQ(block.HasColor("_Color"), c.color.has_value());
        if (c.color) {
            for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(block.GetColor("_Color")[i], (*c.color)[i]);
        }
        EXPECT_EQ(block.HasColor("_TintColor"), c.tint.has_value());
        if (c.tint) {
            for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(block.GetColor("_TintColor")[i], (*c.tint)[i]);
        }
        EXPECT_FALSE(bare->HasPropertyBlock());
        for (const auto& [name, rgba] : c.colors) EXPECT_EQ(material->GetColor(name), rgba);
        e->OnDarken(false);
        r->GetPropertyBlock(block);
        for (const auto& [name, rgba] : c.colors) {
            if (block.HasColor(name)) {
                EXPECT_EQ(block.GetColor(name), rgba);
            }
        }
        Engine::Object::DestroyImmediate(root);
    }
}

// Disabling and destroying put the base colours back; the same state twice is one change.
TEST_F(EntityTest, DisableAndDestroyRestoreBaseColours) {
    const Rgba base{0.8f, 0.6f, 0.4f, 1};
    auto* root = Root();
    auto* r = AddRenderer(root, MaterialWith({{"_Color", base}}));
    auto* e = Show(root);
    auto colour = [&] {
        Engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        return block.GetColor("_Color");
    };
    EXPECT_EQ(colour(), base) << "enabling writes the base colours";
    e->OnDarken(true);
    Engine::MaterialPropertyBlock tampered;
    tampered.SetColor("_Color", {1, 0, 0, 1});
    r->SetPropertyBlock(tampered);
    e->OnDarken(true);
    EXPECT_EQ(colour(), (Rgba{1, 0, 0, 1})) << "already dark: nothing written";
    e->SetEnabled(false);
    EXPECT_EQ(colour(), base);
    e->SetEnabled(true);
    e->OnDarken(true);
    Engine::Object::DestroyImmediate(root->transform()->children()[0]->gameObject());
    Engine::Object::DestroyImmediate(root);  // a destroyed renderer is skipped
}

// While enabled the entity follows the four bus events (the subclass's overrides answer);
// disabled it hears none of them and forgets isSlow.
TEST_F(EntityTest, ListensToTheBusOnlyWhileEnabled) {
    auto* root = Root();
    auto* e = root->AddComponent<ProbeEntity>();
    e->isSlow = true;
    root->SetActive(true);
    EXPECT_NEAR(e->Speed(), 0.3f, 1e-5) << "enabled slowed at the play speed";
    Notify(B_EventType::CHANGE_SPEED, 2.0f);
    Notify(B_EventType::USE_BIGSKILL, int64_t{7});
    Notify(B_EventType::CLEAR_SCENE, {});
    EXPECT_NEAR(e->Speed(), 0.6f, 1e-5);
    EXPECT_EQ(e->UseBigskillCount(), 1);
    EXPECT_EQ(e->clears, 1);
    e->SetEnabled(false);
    EXPECT_FALSE(e->isSlow);
    Notify(B_EventType::CHANGE_SPEED, 4.0f);
    Notify(B_EventType::USE_BIGSKILL, int64_t{7});
    Notify(B_EventType::CLEAR_SCENE, {});
    EXPECT_EQ(e->UseBigskillCount(), 1);
    EXPECT_EQ(e->clears, 1);
    e->SetEnabled(true);
    EXPECT_EQ(e->UseBigskillCount(), 0) << "enabling starts the count afresh";
    EXPECT_FLOAT_EQ(e->SpeedScale(), 1.0f);
    EXPECT_FLOAT_EQ(e->Speed(), 1.0f) << "the stand-in battle manager plays at 1";
    Notify(B_EventType::CLEAR_SCENE, {});
    EXPECT_EQ(e->clears, 2) << "registered once again, not twice";
}

// The count follows overlapping big skills; only its return to zero lifts the slow-down and the
// darkening, and it never goes below zero.
TEST_F(EntityTest, BigSkillCountLiftsSlowAndDarkAtZero) {
    auto* root = Root();
    AddRenderer(root, MaterialWith({{"_Color", {1, 1, 1, 1}}}));
    auto* e = Show(root);
    Notify(B_EventType::USE_BIGSKILL, int64_t{1});
    Notify(B_EventType::USE_BIGSKILL, int64_t{2});
    e->SlowDown(true);
    e->OnDarken(true);
    Notify(B_EventType::USED_BIGSKILL, int64_t{1});
    EXPECT_EQ(e->UseBigskillCount(), 1);
    EXPECT_TRUE(e->DarkenState());
    EXPECT_NEAR(e->SpeedScale(), 0.3f, 1e-5);
    Notify(B_EventType::USED_BIGSKILL, int64_t{2});
    EXPECT_EQ(e->UseBigskillCount(), 0);
    EXPECT_FALSE(e->DarkenState());
    EXPECT_FLOAT_EQ(e->SpeedScale(), 1.0f);
    Notify(B_EventType::USED_BIGSKILL, int64_t{2});
    EXPECT_EQ(e->UseBigskillCount(), 0);
}

// The pause toggle acts only when the request equals the stored state, so a new entity ignores
// its first pause; a resume plays, the next pause pauses.
TEST_F(EntityTest, PauseToggleIsInverted) {
    auto* root = Root();
    auto* ps = AddParticles(root);
    auto* e = Show(root);
    world.Tick();
    ASSERT_TRUE(ps->isPlaying());
    e->OnPause(true);
    EXPECT_FALSE(ps->isPaused());
    e->OnPause(false);
    EXPECT_TRUE(e->PauseState());
    EXPECT_TRUE(ps->isPlaying());
    e->OnPause(true);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(e->PauseState());
}

// Removal ignores the delay, gives every child back to the pool and destroys the entity.
TEST_F(EntityTest, RemoveReturnsChildrenToThePoolAndDestroysTheObject) {
    auto* pool = GamePoolManager::Instance()->ObjPool();
    auto* root = Root();
    AddParticles(root);
    AddAnimator(root);
    auto* e = Show(root);
    const Engine::Handle<Engine::GameObject> held(root);
    e->Remove(5);
    EXPECT_TRUE(root->transform()->children().empty());
    EXPECT_TRUE(pool->IsExist("ps0"));
    EXPECT_TRUE(pool->IsExist("an1"));
    world.Tick();
    EXPECT_EQ(held.Get(), nullptr);
}

// After InitAnim the next enabling restarts, at the end of that frame, each skeletal animation
// playing on track 0 with its loop flag, at the entity's speed.
TEST_F(EntityTest, InitAnimRestartsSkeletonsAtTheEndOfTheFrame) {
    auto* root = Root();
    auto* child = Engine::GameObject::Create("model", root->transform());
    auto* sk = child->AddComponent<Engine::SkeletonAnimation>();
    sk->SetSkeletonDataAsset(AnimTests::Hero());
    sk->Initialize(false);
    const auto first = sk->animationState()->SetAnimation(0, "Move", true);
    auto* e = root->AddComponent<ProbeEntity>();
    e->InitAnim();
    root->SetActive(true);
    Notify(B_EventType::CHANGE_SPEED, 2.0f);
    world.Frames(3);
    const auto entry = sk->animationState()->GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_NE(entry, first);
    EXPECT_EQ(entry->animation().name, "Move");
    EXPECT_TRUE(entry->loop());
    EXPECT_FLOAT_EQ(sk->animationState()->timeScale(), 2.0f);
}

}  // namespace
}  // namespace Corvane::EntityTests
