#pragma once
// Role views on models built in code: a holder object with the view, its model (first child)
// carrying the bones "shoulder", "head", "center", "foot" and the "mesh" node, under which a
// skeleton with one or two skins plays. Roles are id-only simulation roles with the fields a
// view reads set by the test. A world with an asset store, so pooled effects can also arrive
// asynchronously from a packed bundle.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "battle/roles/HeroRole.h"
#include "battle/roles/RoleMove.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillInfo.h"
#include "battle_view/BattleManager.h"
#include "battle_view/RoleControl.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Renderer.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/assets/GamePoolManager.h"

namespace Corvane::RoleViewTest {

// Idle (1 s, looping by use), Attack (0.5 s, a sound key at 0.1 s), Attacked (0.3 s),
// Falldown (1 s), Move (0.8 s); skins "default" and, with two, "skin_weapon_2".
inline std::shared_ptr<Engine::SkeletonDataAsset> SkeletonData(int skins) {
    Engine::SkeletonRecords r;
    r.bones.push_back({"root"});
    r.skins.push_back({"default"});
    if (skins > 1) r.skins.push_back({"skin_weapon_2"});
    r.events.push_back({"sound", 0, 0, ""});
    r.animations.push_back({"Idle", 1.0f, {}});
    r.animations.push_back({"Attack", 0.5f, {{0.1f, 0, 0, 0, "sfx_hit"}}});
    r.animations.push_back({"Attacked", 0.3f, {}});
    r.animations.push_back({"Falldown", 1.0f, {}});
    r.animations.push_back({"Move", 0.8f, {}});
    return std::make_shared<Engine::SkeletonDataAsset>("hero_skel", std::move(r));
}

inline std::shared_ptr<HeroPlayer> Role(int64_t id, RoleType type = RoleType::HERO, int32_t quickenRaw = 1000) {
    std::shared_ptr<HeroPlayer> role = HeroRole::Create(id);
    role->Type = type;
    role->SetQuicken(LFloat(true, quickenRaw));
    return role;
}

// A hit record of a sub-skill whose config row is `config`, striking at `hit`.
inline std::shared_ptr<BattleEffectInfo> Hit(SkillConfig config, LVector3 hit,
                                             std::shared_ptr<HeroPlayer> attacker = nullptr,
                                             std::shared_ptr<HeroPlayer> target = nullptr) {
    config.odds = {{}};
    config.damage_value = {0};
    auto data = std::make_shared<BattleEffectInfo>();
    data->skill = std::make_shared<SkillInfo>(std::make_shared<const SkillConfig>(std::move(config)), 0);
    data->hitPos = hit;
    data->activeTarget = std::move(attacker);
    data->passiveTarget = std::move(target);
    return data;
}

class RoleViewFixture : public TestAssets::AssetsTest {
protected:
    ~RoleViewFixture() override {
        if (GamePoolManager* pools = GamePoolManager::Instance()) pools->Dispose();
    }

    // A model of that name with the bones at distinct heights and a 1.5 x mesh node.
    static Engine::GameObject* Model(const std::string& name, int skins) {
        Engine::GameObject* model = Engine::GameObject::Create(name);
        const std::vector<std::pair<std::string, float>> bones = {
            {"shoulder", 1.5f}, {"head", 2.0f}, {"center", 1.0f}, {"foot", 0.0f}};
        for (const auto& [bone, y] : bones)
            Engine::GameObject::Create(bone, model->transform())->transform()->SetLocalPosition({0, y, 0});
        Engine::GameObject* mesh = Engine::GameObject::Create("mesh", model->transform());
        mesh->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
        Engine::GameObject* skeleton = Engine::GameObject::Create("skeleton", mesh->transform());
        skeleton->transform()->SetLocalScale({2, 2, 2});
        skeleton->AddComponent<Engine::SkeletonAnimation>()->SetSkeletonDataAsset(SkeletonData(skins));
        skeleton->AddComponent<Engine::Renderer>();
        return model;
    }

    // A view of kind T for the role, set up as the registry does it; its first frame not yet run.
    template <class T>
    T* View(const std::shared_ptr<HeroPlayer>& role, bool forBattle = true, int skins = 1) {
        Engine::GameObject* holder = Engine::GameObject::Create("role_" + std::to_string(role ? role->Id : 0));
        Model("model", skins)->transform()->SetParent(holder->transform(), false);
        T* view = holder->AddComponent<T>();
        view->player = role;
        view->forBattle = forBattle;
        return view;
    }
    // The same after its first frame (set-up and the first animation played).
    template <class T>
    T* Shown(const std::shared_ptr<HeroPlayer>& role, bool forBattle = true, int skins = 1) {
        T* view = View<T>(role, forBattle, skins);
        world.Tick();
        return view;
    }

    static std::string Current(const RoleControl& view) { return view.sk ? view.sk->AnimationName() : ""; }
    static bool Looping(const RoleControl& view) {
        auto entry = view.sk && view.sk->animationState() ? view.sk->animationState()->GetCurrent(0) : nullptr;
        return entry && entry->loop();
    }
    static float TimeScale(const RoleControl& view) { return view.sk->animationState()->timeScale(); }
    static Engine::MaterialPropertyBlock::Rgba Flicker(const RoleControl& view) {
        Engine::MaterialPropertyBlock block;
        view.skRenderer->GetPropertyBlock(block);
        return block.GetColor("_TestColor");
    }
    static void Kill(HeroPlayer& role) { role.isDie = true; }
    static void Moving(HeroPlayer& role) { role.State = std::make_shared<RoleMove>(); }

    BattleManager& battle() { return *BattleManager::Instance(); }
    PoolBase& pool() { return *GamePoolManager::Instance()->ObjPool(); }
    // Parks an object of that name in the pool, to be taken by an effect of the same name.
    Engine::GameObject* Park(const std::string& name) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        pool().RetrunToCache(go, "", false);
        return go;
    }
};

}  // namespace Corvane::RoleViewTest
