#pragma once
// Worlds for the battle map and role registry tests: objects built in code and parked in the
// object pool under the names the managers take them by, the formation set-up's slots the test
// fills, and a recorder of the idle battle's kills.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle_view/ArrayArmyManager.h"
#include "battle_view/Grid3D.h"
#include "battle_view/MapPrefabTypes.h"
#include "battle_view/SceneConfig.h"
#include "engine/anim/AnimPrefabComponents.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonFixture.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderPrefabComponents.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/assets/GamePoolManager.h"

namespace Corvane::MapTest {

// The formation set-up of the current run; a test puts roles straight into its slots.
inline ArrayArmyManager& Formation() { return *ArrayArmyManager::Instance(); }
// The role of slot `slot` of attacker team `team`.
inline std::shared_ptr<HeroPlayer>& FormationSlot(int32_t team, int32_t slot) {
    return Formation().heroCore[size_t(team)]->heroList[size_t(slot)].player;
}

// Each coordinate within `eps`.
inline void ExpectNear(Engine::Vector3 a, Engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline PoolBase& Pool() { return *GamePoolManager::Instance()->ObjPool(); }

// Parks `go` in the pool: taken next by the key "<its name>.prefab".
inline void Park(Engine::GameObject* go) { Pool().RetrunToCache(go, "", false); }

inline Engine::GameObject* Child(Engine::Transform* parent, const std::string& name, Engine::Vector3 local = {}) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

// The map: a camera "Camera" at local (1, 2, 3), parked as "map".
inline Engine::GameObject* ParkMap() {
    Engine::GameObject* map = Engine::GameObject::Create("map");
    map->SetActive(false);
    Child(map->transform(), "Camera", {1, 2, 3})->AddComponent<Engine::Camera>();
    Park(map);
    return map;
}

// A formation row of six entries, each with a marker named after its slot (or `names`): a halo
// sprite, a label and a highlight.
inline std::vector<Engine::Transform*> Row(Engine::Transform* parent, const std::string& row,
                                           const std::vector<std::string>& names = {}) {
    std::vector<Engine::Transform*> entries;
    for (int i = 0; i < 6; ++i) {
        Engine::Transform* entry = Child(parent, row + std::to_string(i))->transform();
        Engine::GameObject* marker = Child(entry, names.empty() ? std::to_string(i) : names[size_t(i)]);
        Child(marker->transform(), "halo")->AddComponent<Engine::SpriteRenderer>();
        Engine::GameObject* label = Child(marker->transform(), "label");
        label->AddComponent<Engine::Text>();
        label->SetActive(false);
        Engine::GameObject* eff = Child(marker->transform(), "eff");
        marker->AddComponent<Grid3D>()->eff = eff;
        entries.push_back(entry);
    }
    return entries;
}

// The point scene: bounds [-5, 5, -10, 10] from "Side", ground at y 0.25, chapter points 7 and
// 3 (and 7 again when `repeat`), parked as "points". `names` renames the left row's markers.
inline Engine::GameObject* ParkPoints(const std::vector<std::string>& names = {}, bool repeat = false) {
    Engine::GameObject* scene = Engine::GameObject::Create("points");
    scene->SetActive(false);
    Engine::Transform* root = scene->transform();
    Engine::Transform* side = Child(root, "Side")->transform();
    Child(side, "DownSide", {0, 0, -5});
    Child(side, "UpSide", {0, 0, 5});
    Child(side, "LeftSide", {-10, 0, 0});
    Child(side, "RightSide", {10, 0, 0});
    Engine::Transform* chapters = Child(root, "ChapterList")->transform();
    Child(chapters, "7", {7, 0, 0});
    Child(chapters, "3", {3, 0, 0});
    if (repeat) Child(chapters, "7", {70, 0, 0});
    Child(chapters, "gate");
    auto* config = scene->AddComponent<SceneConfig>();
    config->center = Child(root, "center", {0, 0.25f, 0})->transform();
    config->leftarryList = Row(root, "left", names);
    config->rightarryhList = Row(root, "right");
    config->leftarryList2 = Row(root, "second");
    Park(scene);
    return scene;
}

// A hero role of that id, camp, slot, type and quality.
inline std::shared_ptr<HeroPlayer> Role(int64_t id, CampType camp = CampType::Atk, int32_t index = 0,
                                        RoleType type = RoleType::HERO, int32_t quality = 0) {
    std::shared_ptr<HeroPlayer> role = HeroRole::Create(id);
    role->camp = camp;
    role->Index = index;
    role->Type = type;
    role->Quality = quality;
    return role;
}

// A role model: a skeleton (by default the animation tests' hero, of two skins) with a "center"
// and a "mesh" child.
inline Engine::GameObject* Model(const std::string& name,
                                 std::shared_ptr<Engine::SkeletonDataAsset> skeleton = AnimTests::Hero()) {
    Engine::GameObject* model = Engine::GameObject::Create(name);
    model->SetActive(false);
    Child(model->transform(), "center");
    Engine::GameObject* mesh = Child(model->transform(), "mesh");
    mesh->AddComponent<Engine::SkeletonAnimation>()->SetSkeletonDataAsset(std::move(skeleton));
    return model;
}

// ---- the packed fixture role model -------------------------------------------------------------
// tests/fixtures/battle_view/content holds one folder per bundle, packed by the bundle packer
// with the test's own content: "fixture_role" (the model prefab: a RoleSettings with a head point
// per skin, a "center" node and a "mesh" node with the skeletal animation and its renderer) and
// "fixture_role_skel" (its skeleton: bones "foot", "center", "shoulder", "head"; skins "default"
// and "skin_weapon_2"; "Idle", "Move" with "sound" keys, "Falldown" with an "end" key, "Attacked"
// with a "hit" key, and the cast, get-up, entrance and transform animations "Attack", "Skill1",
// "Skill2", "Getup", "Admission", "bianshen"), which the model depends on and names.
inline constexpr const char* kFixtureModel = "fixture_role.prefab";

inline std::filesystem::path FixtureModelContent() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "battle_view" / "content";
}

// Adds the fixture model's bundles to the content a test packs (before it packs).
inline void AddFixtureModels(TestBundles::Folder& files) {
    for (const auto& bundle : std::filesystem::directory_iterator(FixtureModelContent())) {
        if (!bundle.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(bundle.path())) {
            std::ifstream in(file.path(), std::ios::binary);
            files.File(bundle.path().filename().string(), file.path().filename().string(),
                       std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
    }
}

// Parks `count` copies of the packed fixture model in the object pool, named `name` (taken by the
// key "<name>.prefab"). Each is taken through the pool as the views take models: its bundle opens
// after the skeleton bundle it depends on, and the prefab binds that skeleton data. False (with a
// test failure) when the content is missing.
inline bool ParkFixtureModels(int count, const std::string& name = "fixture_role") {
    Engine::AnimPrefabComponents::Register();
    Engine::RenderPrefabComponents::Register();
    MapPrefabTypes::Register();
    std::vector<Engine::GameObject*> models;
    for (int i = 0; i < count; ++i)
        if (Engine::GameObject* model = Pool().GetToCache(kFixtureModel, true)) models.push_back(model);
    EXPECT_EQ(int(models.size()), count) << "the fixture model is not packed";
    for (Engine::GameObject* model : models) {
        model->SetActive(false);
        model->SetName(name);
        Park(model);
    }
    return int(models.size()) == count;
}

}  // namespace Corvane::MapTest
