#pragma once
// Effect objects for the entity tests: a root built inactive (as a creator makes views hidden)
// with renderer, particle and animator children, and the battle's slow ratio set for the run.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleMgr.h"
#include "battle/roles/HeroPlayer.h"
#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Renderer.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"

namespace Corvane::EntityTests {

using Rgba = std::array<float, 4>;

// A material with the named colours set (none: a material without colour properties).
inline std::shared_ptr<Engine::Material> MaterialWith(std::vector<std::pair<std::string, Rgba>> colors) {
    auto m = Engine::Material::WithShader("fx", "Particles/Additive");
    for (auto& [name, rgba] : colors) m->SetColor(name, rgba);
    return m;
}

// A role with only what the views read: its id, quicken and big-skill flag.
class ViewRole : public HeroPlayer {
public:
    ViewRole() : HeroPlayer(int64_t{0}) {}
};

class EntityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonState::ResetAll();
        savedSlow_ = BattleMgr::SlowRatio;
        BattleMgr::SlowRatio = LFloat(0.3f);
    }
    void TearDown() override {
        BattleMgr::SlowRatio = savedSlow_;
        SingletonState::ResetAll();
    }

    // An inactive root "fx" under which children are added; Show activates it.
    Engine::GameObject* Root(const std::string& name = "fx") {
        auto* go = Engine::GameObject::Create(name);
        go->SetActive(false);
        return go;
    }
    Engine::Renderer* AddRenderer(Engine::GameObject* root, std::shared_ptr<Engine::Material> material) {
        auto* child = Engine::GameObject::Create("r" + std::to_string(serial_++), root->transform());
        auto* r = child->AddComponent<Engine::Renderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    Engine::ParticleSystem* AddParticles(Engine::GameObject* root, bool activeChild = true) {
        auto* child = Engine::GameObject::Create("ps" + std::to_string(serial_++), root->transform());
        child->SetActive(activeChild);
        return child->AddComponent<Engine::ParticleSystem>();
    }
    Engine::Animator* AddAnimator(Engine::GameObject* root) {
        auto* child = Engine::GameObject::Create("an" + std::to_string(serial_++), root->transform());
        return child->AddComponent<Engine::Animator>();
    }
    static std::shared_ptr<HeroPlayer> Role(int64_t id, float quicken, bool casting = false) {
        std::shared_ptr<HeroPlayer> role = std::make_shared<ViewRole>();
        role->Id = id;
        role->SetQuicken(LFloat(quicken));
        role->SetUseBigskill(casting);
        return role;
    }
    static void Notify(B_EventType type, const std::any& payload) { EventManager::Notify(type, payload); }

    Engine::TestWorld world;

private:
    LFloat savedSlow_;
    int serial_ = 0;
};

}  // namespace Corvane::EntityTests
