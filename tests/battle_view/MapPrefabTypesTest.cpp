/*
 * Checks that battle maps, formation scenes and role models authored as prefabs work once the
 * battle managers load them. The fixture registers the component types, packs JSON prefabs into
 * bundles and parks a map; tests then go through BattleMapManager or RoleManager and compare the
 * resulting objects with what was authored. The malformed case builds its prefabs straight from
 * text instead. Managers and configuration tables outlive a single test, so the fixture's
 * destructor empties them again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "battle/roles/RoleTestSupport.h"
#include "battle/skills/ConfigTables.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/Grid3D.h"
#include "battle_view/MapPrefabTypes.h"
#include "battle_view/RoleControl.h"
#include "battle_view/RoleManager.h"
#include "battle_view/RoleSettings.h"
#include "battle_view/SceneConfig.h"
#include "battle_view/ShakeCamera.h"
#include "battle_view/h31mapFixture.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/assets/Prefab.h"
#include "engine/ui/Renderer.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/config/HeroConfigMap.h"

namespace Corvane {
namespace {

using namespace MapTest;  // NOLINT: the fixture's builders
using Engine::LogLevel;
using Engine::Vector3;
using json = nlohmann::json;

// Links a role to its model: the configuration's `image` holds this id and the model table's row
// with the same id names the prefab.
constexpr int32_t kPackedModel = 601;

// A formation row of six entries "<row>0".."<row>5", each with a marker named after its slot
// carrying a Grid3D whose highlight is the marker's "eff" child; the list field names them.
void AddRow(json& children, json& list, const std::string& row, const std::string& marker = "") {
    // Appends to both arrays in step, so position i in `list` refers to entry i of the row. For
    // row "left" and i = 2 the entry is "left2", its marker "left2/2" and the highlight reference
    // "left2/2/eff".
    for (int i = 0; i < 6; ++i) {
        const std::string entry = row + std::to_string(i);
        const std::string name = marker.empty() ? std::to_string(i) : marker;
        // Brace depth matters: nlohmann::json reads a list made up of string-keyed pairs as an
        // object and other lists as arrays. The extra pair of braces around a lone child or
        // component is what makes it a one-element array.
        children.push_back(
            {{"name", entry},
             {"children",
              {{{"name", name},
                {"components", {{{"type", "Grid3D"}, {"fields", {{"eff", {{"ref", entry + "/" + name + "/eff"}}}}}}}},
                {"children", {{{"name", "halo"}, {"components", {{{"type", "SpriteRenderer"}}}}}, {{"name", "eff"}}}}}}}});
        list.push_back({{"ref", entry}});
    }
}

// The point scene as content: three rows, chapter points 7 and 3, bounds and ground authored on
// the configuration, "obj" and "center" referring into the scene.
std::string PointScene() {
    json children = json::array();
    json left = json::array(), right = json::array(), second = json::array(), neutral = json::array();
    AddRow(children, left, "left");
    AddRow(children, right, "right");
    AddRow(children, second, "second");
    // Points at an object the left row already uses, so two lists may refer to the same entry.
    neutral.push_back({{"ref", "left0"}});
    // "gate" is not a number and must not become a chapter point, which leaves two points out of
    // three children.
    children.push_back({{"name", "ChapterList"}, {"children", {{{"name", "7"}}, {{"name", "3"}}, {{"name", "gate"}}}}});
    children.push_back({{"name", "center"}});
    children.push_back({{"name", "decor"}});
    // `leftbirthList` is left out on purpose of a check for unauthored lists, and baseY is 3 so
    // that a value taken from the scene's centre can be told from the authored one.
    const json fields = {{"leftarryList", left},           {"rightarryhList", right},       {"leftarryList2", second},
                         {"neutralList", neutral},         {"center", {{"ref", "center"}}}, {"obj", {{"ref", "decor"}}},
                         {"side", {-5, 5, -10, 10}},       {"baseY", 3}};
    const json scene = {{"name", "points"},
                        {"components", {{{"type", "SceneConfig"}, {"fields", fields}}}},
                        {"children", children}};
    return scene.dump();
}

class MapPrefabTypesTest : public TestAssets::AssetsTest {
protected:
    // Every file is added before Pack() builds the bundles, and the types are registered before
    // any test loads one of them.
    MapPrefabTypesTest() {
        MapPrefabTypes::Register();
        files.File("points", "points.prefab", PointScene())
            .File("role_601", "role_601.prefab", R"({"name": "role_601",
                "components": [{"type": "RoleSettings", "fields": {"roleHeadPoint": [
                    {"skinName": "default", "point": [0, 1.5, 0]},
                    {"skinName": "skin_weapon_2", "point": [0.25, 2, 0]}]}}],
                "children": [{"name": "center"}, {"name": "mesh"}]})");
        // The shake level of 5 differs from the component's own 3, so reading 5 later proves that
        // the authored component was used.
        files.File("map_packed", "map_packed.prefab", R"({"name": "map_packed", "children": [
                {"name": "Camera", "components": [
                    {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 7, "depth": -1}},
                    {"type": "ShakeCamera", "fields": {"shakeLevel": 5}}]}]})");
        AddFixtureModels(files);
        Pack();
        ParkMap();
        Park(Engine::GameObject::Create("ui_shangzheng"));
    }
    // Managers let go of their objects first, then the roots still standing are destroyed. Both
    // instances are checked for null, since a test may end without them.
    ~MapPrefabTypesTest() override {
        if (BattleMapManager* maps = BattleMapManager::Instance()) maps->Clear();
        if (RoleManager* roles = RoleManager::Instance()) roles->Dispose();
        // Walks a copy of the root list, so destroying objects cannot disturb the iteration.
        for (Engine::GameObject* root : std::vector<Engine::GameObject*>(Engine::RootObjectsOfCurrentWorld()))
            Engine::Object::Destroy(root);
        // Frames with a long step let pending destruction and timers run out while the world still
        // exists. The model table is then loaded with an empty file, so the row written by Shown
        // does not reach the next test.
        world.Frames(12, 1.0f);
        (void)ConfigTables().modelConfigMap.Initialize("{\n}\n");
    }
    // A shown role of id `id` whose model row names `rootModel`.
    static std::shared_ptr<HeroPlayer> Shown(int64_t id, const std::string& rootModel) {
        using RoleTest::Row;
        // Loads a table holding just this row, so a later call points the same model id at another
        // prefab. Create the view before calling this again for a different model.
        EXPECT_TRUE(ConfigTables().modelConfigMap.Initialize(
            RoleTest::File({Row(kPackedModel, "\"rootModel\":\"" + rootModel + "\"")})));
        std::shared_ptr<HeroPlayer> role = Role(id);
        auto conf = std::make_shared<HeroConfig>();
        conf->image = kPackedModel;
        conf->mode_size = 1000;
        role->conf = conf;
        return role;
    }
    // A prefab read from text and built, without a bundle.
    static Engine::GameObject* Built(const std::string& text) {
        // Shares the registered component types with packed prefabs but skips the bundle and the
        // managers, so what a test sees comes from decoding and binding alone. Null is returned
        // after a reported decoding failure, and callers assert on it.
        std::string error;
        auto data =
            Engine::AssetDecoder::Prefab(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
        EXPECT_TRUE(data) << error;
        if (!data) return nullptr;
        return std::make_shared<Engine::Prefab>("built", std::move(*data))->Instantiate();
    }

};

// The packed point scene comes through LoadBattleMap with its lists bound to its own objects and
// every formation point's marker found, named, and holding its highlight.
TEST_F(MapPrefabTypesTest, APackedPointSceneLoadsWithItsListsAndMarkers) {
    BattleMapManager& maps = *BattleMapManager::Instance();
    maps.LoadBattleMap(1, "map.prefab", "points.prefab");
    const SceneConfig* config = maps.sceneConfig;
    ASSERT_TRUE(config);
    Engine::Transform* scene = maps.scene_2d_tf;
    ASSERT_EQ(config->leftarryList.size(), 6u);
    // Compares addresses, not names: the lists have to hold the objects of this loaded scene.
    EXPECT_EQ(config->leftarryList[2], scene->Find("left2"));
    EXPECT_EQ(config->rightarryhList[5], scene->Find("right5"));
    EXPECT_EQ(config->leftarryList2[0], scene->Find("second0"));
    EXPECT_EQ(config->neutralList, std::vector<Engine::Transform*>{scene->Find("left0")});
    EXPECT_TRUE(config->leftbirthList.empty());
    EXPECT_EQ(config->center, scene->Find("center"));
    EXPECT_EQ(config->obj, scene->Find("decor")->gameObject());
    EXPECT_EQ(config->side, (std::array<float, 4>{-5, 5, -10, 10}));
    EXPECT_FLOAT_EQ(config->baseY, 0);  // read again from the centre, at ground level
    EXPECT_EQ(config->nodePoint.size(), 2u);
    EXPECT_EQ(config->nodePoint.at(7), scene->Find("ChapterList/7"));
    BattleManager::Instance()->InDungeon = true;  // a stage battle: the scene's bounds
    // The first pair of `side` limits z and the second limits x. With {-5, 5, -10, 10}, x 12 is
    // cut to 10 and z -7 to -5, while y drops from 3 to the ground at 0.
    ExpectNear(maps.CheckRolePoint({12, 3, -7}), {10, 0, -5});

    for (int i = 0; i < 6; ++i) {
        const std::string slot = std::to_string(i);
        struct Marker {
            Grid3D* grid;
            const char* entry;
        };
        // One index covers three rows: `lGrids` comes from "left", `rGrids` from "right" and
        // `lGrids2` from "second".
        for (const Marker& row : {Marker{maps.lGrids[size_t(i)].Get(), "left"}, Marker{maps.rGrids[size_t(i)].Get(), "right"},
                                  Marker{maps.lGrids2[size_t(i)].Get(), "second"}}) {
            SCOPED_TRACE(row.entry + slot);
            ASSERT_TRUE(row.grid);
            EXPECT_EQ(row.grid->transform(), scene->Find(row.entry + slot + "/" + slot));
            EXPECT_EQ(row.grid->index, i);
            ASSERT_TRUE(row.grid->eff);
            EXPECT_EQ(row.grid->eff->transform(), row.grid->transform()->Find("eff"));
            // The prefab does not author the highlight as inactive, so it must have been switched
            // off by the time loading ends.
            EXPECT_FALSE(row.grid->eff->activeSelf());
            // No field names the sprite. The marker has to find it, and the "halo" child carries
            // the only SpriteRenderer below it.
            EXPECT_TRUE(row.grid->sprite);
        }
    }
    EXPECT_FALSE(log.Contains(LogLevel::Error, "has no point"));
}

// A packed map brings its camera: found with its authored settings and shake, its base position
// kept, the formation view placing it and leaving it back at the base.
TEST_F(MapPrefabTypesTest, APackedMapsCameraIsFoundAndViewed) {
    BattleMapManager& maps = *BattleMapManager::Instance();
    maps.LoadBattleMap(1, "map_packed.prefab", "points.prefab");
    ASSERT_TRUE(maps.mapObj.Get());
    Engine::Transform* camera = maps.mapObj.Get()->transform()->Find("Camera");
    ASSERT_TRUE(camera);
    EXPECT_EQ(maps.cameraTrans.Get(), camera);
    const auto* settings = camera->gameObject()->GetComponent<Engine::Camera>();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->orthographic);
    EXPECT_FLOAT_EQ(settings->orthographicSize, 7);
    EXPECT_FLOAT_EQ(settings->depth, -1);
    ShakeCamera* shake = maps.shake.Get();
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake, camera->gameObject()->GetComponent<ShakeCamera>()) << "the authored shake, not a second one";
    EXPECT_FLOAT_EQ(shake->shakeLevel, 5);
    EXPECT_FALSE(shake->enabled());

    // Read before the view moves the camera, since it is the reference for both checks below.
    const Vector3 base = camera->localPosition();
    EXPECT_EQ(maps.basePos, base);
    // The formation view keeps the camera's own x and replaces y and z; leaving it has to restore
    // all three.
    maps.View(true);
    ExpectNear(camera->localPosition(), {base.x, 9, -33.4f});
    maps.View(false);
    ExpectNear(camera->localPosition(), base);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "has no camera"));
    // Unknown types are looked for among warnings, so a check for errors alone would not notice a
    // component that was never registered.
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "unknown component type"));
}

// A model's head points come with it from its bundle into the role views the registry makes.
TEST_F(MapPrefabTypesTest, APackedModelsHeadPointsReachTheRegistrysViews) {
    // Writes the model row as well as the role, so it has to come before CreateEntity looks the
    // model up.
    std::shared_ptr<HeroPlayer> role = Shown(11, "role_601.prefab");
    RoleControl* view = RoleManager::Instance()->CreateEntity(role, false, true);
    ASSERT_TRUE(view);
    EXPECT_EQ(RoleManager::Instance()->GetRoleEntity(*role), view);
    // The settings sit on the model, which hangs below the view's own object, hence the search
    // through children.
    const auto* settings = view->GetComponentInChildren<RoleSettings>(true);
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->roleHeadPoint.size(), 2u);
    EXPECT_EQ(settings->roleHeadPoint[0].skinName, "default");
    EXPECT_EQ(settings->roleHeadPoint[0].point, (Vector3{0, 1.5f, 0}));
    EXPECT_EQ(settings->roleHeadPoint[1].skinName, "skin_weapon_2");
    EXPECT_EQ(settings->roleHeadPoint[1].point, (Vector3{0.25f, 2, 0}));
}

// The shake's tuning is authored; fields and records of the wrong shape are logged and skipped,
// and a reference to a missing object leaves its list entry empty.
TEST_F(MapPrefabTypesTest, ShakeTuningIsAuthoredAndWrongShapesAreLogged) {
    Engine::GameObject* camera = Built(R"({"name": "cam", "components": [
        {"type": "ShakeCamera", "fields": {"shakeLevel": 5, "setShakeTime": 0.25, "shakeFps": 30}}]})");
    ASSERT_TRUE(camera);
    const auto* shake = camera->GetComponent<ShakeCamera>();
    EXPECT_FLOAT_EQ(shake->shakeLevel, 5);
    EXPECT_FLOAT_EQ(shake->setShakeTime, 0.25f);
    EXPECT_FLOAT_EQ(shake->shakeFps, 30);
    // Has to stand before the malformed prefab is built, because the log keeps counting through
    // the whole test.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    Engine::GameObject* bad = Built(R"({"name": "bad", "components": [
        {"type": "SceneConfig", "fields": {"leftarryList": [{"ref": "a"}, {"ref": "nowhere"}], "side": [1, 2],
                                           "rightarryhList": 4, "baseY": "low"}},
        {"type": "RoleSettings", "fields": {"roleHeadPoint": [7, {"skinName": "s", "point": [1, 2]}]}},
        {"type": "ShakeCamera", "fields": {"shakeLevel": "hard"}}],
      "children": [{"name": "a"}]})");
    ASSERT_TRUE(bad);
    const auto* config = bad->GetComponent<SceneConfig>();
    // A missing target keeps its place as null instead of being removed, so later entries do not
    // shift to another position.
    EXPECT_EQ(config->leftarryList, (std::vector<Engine::Transform*>{bad->transform()->Find("a"), nullptr}));
    EXPECT_TRUE(config->rightarryhList.empty());
    // A list of the wrong length is refused whole: [1, 2] does not fill the first two numbers.
    EXPECT_EQ(config->side, (std::array<float, 4>{}));
    EXPECT_FLOAT_EQ(config->baseY, 0);
    const auto* settings = bad->GetComponent<RoleSettings>();
    // The bare 7 is dropped, while the record beside it survives with its good name and a zero
    // point in place of the two-number one.
    ASSERT_EQ(settings->roleHeadPoint.size(), 1u);
    EXPECT_EQ(settings->roleHeadPoint[0].skinName, "s");
    EXPECT_EQ(settings->roleHeadPoint[0].point, Vector3::zero());
    EXPECT_FLOAT_EQ(bad->GetComponent<ShakeCamera>()->shakeLevel, 3);
    // Six values have the wrong shape: side, rightarryhList, baseY, the 7, the short point and
    // shakeLevel. The unresolved reference is not needed to reach the bound.
    EXPECT_GE(log.Count(LogLevel::Error), 6u);
}

// The packed fixture model parks ready for the views: its skeleton bound, with the bones, skins,
// animations and keys the role views use, its nodes and head points; a view of it plays.
TEST_F(MapPrefabTypesTest, TheFixtureModelParksWithItsSkeletonBound) {
    // Parks two copies under the pool name "role_fixture"; the cache count is read before a view
    // is created.
    ASSERT_TRUE(ParkFixtureModels(2, "role_fixture"));
    EXPECT_EQ(Pool().Find("role_fixture")->CacheCount(), 2);
    RoleControl* view = RoleManager::Instance()->CreateEntity(Shown(12, "role_fixture.prefab"), false, true);
    ASSERT_TRUE(view);
    // The view's first child is the model, so the node names below are relative to the model and
    // not to the view.
    Engine::Transform* model = view->transform()->GetChild(0);
    EXPECT_TRUE(model->Find("center"));
    ASSERT_TRUE(model->Find("mesh"));
    auto* sk = model->Find("mesh")->gameObject()->GetComponent<Engine::SkeletonAnimation>();
    // A component alone is not enough: the skeleton and its animation state exist only once the
    // skeleton data has been bound.
    ASSERT_TRUE(sk && sk->skeleton() && sk->animationState());
    EXPECT_TRUE(sk->GetComponent<Engine::Renderer>());
    for (const char* bone : {"shoulder", "head", "center", "foot"}) EXPECT_TRUE(sk->skeleton()->FindBone(bone)) << bone;
    const auto& records = sk->skeletonDataAsset()->records();
    ASSERT_EQ(records.skins.size(), 2u);
    EXPECT_EQ(records.skins[1].name, "skin_weapon_2");
    for (const char* name : {"Idle", "Move", "Falldown", "Attacked"})
        EXPECT_TRUE(sk->animationState()->data().FindAnimation(name)) << name;
    const auto* settings = model->GetComponent<RoleSettings>();
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->roleHeadPoint.size(), 2u);
    EXPECT_EQ(settings->roleHeadPoint[1].skinName, "skin_weapon_2");

    std::vector<std::string> keys;
    // Collects the names of key events in the order they fire, from the start-up idle onwards.
    sk->animationState()->Event.AddListener([&](Engine::TrackEntry&, const Engine::SkeletonEvent& e) { keys.push_back(e.name()); });
    world.Frames(1);  // the view's start-up plays its idle first
    sk->animationState()->SetAnimation(0, "Attacked", false);
    world.Frames(30);
    // Exactly one key is expected: the attack is started without looping, so its "hit" fires once
    // within the 30 frames, and the idle before it must add none.
    EXPECT_EQ(keys, std::vector<std::string>{"hit"});
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Corvane
