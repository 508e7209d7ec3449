#pragma once
// The formation set-up's world: the player's heroes as real roles of config 2001, a battle map
// whose point scene has three rows of six slot markers (trigger boxes) and neutral points, the
// ground on the layer "Land", hero models carrying the drag handle (a box on layer 11 with an
// ObjDrag) parked in the object pool, and a main camera looking straight down so a world point
// has a screen point. The finger goes through the engine's pointer input and SCENE_PRESS, as the
// UI raises it. Frames are one fixed step long, so the markers' triggers are judged every frame.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "battle/Team.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle/roster/GameTeam.h"
#include "battle/skills/ConfigTables.h"
#include "battle_view/ArrayArmyManager.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/Grid3D.h"
#include "battle_view/ObjDrag.h"
#include "battle_view/RoleControl.h"
#include "battle_view/RoleManager.h"
#include "battle_view/SceneConfig.h"
#include "battle_view/BattleFacadeFixture.h"
#include "battle_view/h31mapFixture.h"
#include "engine/core/Input.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Quaternion.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Camera.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"

namespace Corvane::ArrTest {

using Engine::Vector3;

inline constexpr int32_t kHeroCid = 2001;
inline constexpr int32_t kNeutralCid = 3001;
inline constexpr int32_t kModel = 501;
inline constexpr int kLandLayer = 8;
inline constexpr int kDragLayer = 11;
// Battle types of the mode rows: one team, three teams with neutral targets, DeadRising (three
// teams), and a type without a team count.
inline constexpr int32_t kOneTeam = 1;
inline constexpr int32_t kThreeTeams = 4;
inline constexpr int32_t kDeadRising = 2;
inline constexpr int32_t kNoTeams = 7;
inline constexpr float kStep = 0.02f;  // one fixed step

// Slot i of the left rows and of the right row; the neutral points.
inline Vector3 LeftPoint(int32_t i) { return {-10.0f + 4.0f * float(i), 0, -8}; }
inline Vector3 LeftPoint2(int32_t i) { return {-10.0f + 4.0f * float(i), 0, -16}; }
inline Vector3 RightPoint(int32_t i) { return {-10.0f + 4.0f * float(i), 0, 8}; }
inline Vector3 NeutralPoint(int32_t i) { return {-10.0f + 4.0f * float(i), 0, 16}; }

class FormationFixture : public RoleTest::RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        SingletonState::ResetAll();
        using namespace RoleTest;  // NOLINT: the role tests' row builders
        const std::string hero = "\"attrs\":" + Ints(Values(10000)) + ",\"image\":" + std::to_string(kModel) +
                                 ",\"mode_size\":1000";
        Load(Tables().heroConfigMap, {Row(kHeroCid, hero), Row(kNeutralCid, hero)});
        LoadLevelRows();
        Load(Tables().modelConfigMap, {Row(kModel, "\"rootModel\":\"role_501.prefab\"")});
        const std::string scene = ",\"scene_fun\":\"map.prefab\",\"location\":\"points.prefab\"";
        Load(Tables().mapMapModelConfigMap,
             {Row(kOneTeam, "\"num_team\":1,\"condition_settlement\":[0,1]" + scene),
              Row(kThreeTeams, "\"num_team\":3,\"condition_settlement\":[0,2],\"link_Target\":[3001,3001]" + scene),
              Row(kDeadRising, "\"num_team\":3" + scene)});
        GameTeam::Bind(&team);
        BuildScene();
        lua.Start();
        ASSERT_TRUE(lua.DoString(BattleFacadeTest::NotingScript({"heroChange", "defClick", "haloChange"})).Ok());
        formation().RegistHeroChange(lua.GetFunction("heroChange"));
        formation().RegistDefClick(lua.GetFunction("defClick"));
    }
    void TearDown() override {
        if (ArrayArmyManager* f = ArrayArmyManager::Instance()) f->ClearArray();
        if (BattleMapManager* map = BattleMapManager::Instance()) map->Clear();
        for (Engine::GameObject* root : std::vector<Engine::GameObject*>(Engine::RootObjectsOfCurrentWorld()))
            Engine::Object::Destroy(root);
        world.Frames(3, kStep);
        GameTeam::Bind(nullptr);
        (void)ConfigTables().modelConfigMap.Initialize("{\n}\n");
        ConfigTables().mapMapModelConfigMap.Dispose();
        RoleFixture::TearDown();
    }

    // The callbacks' calls since the last look.
    std::vector<std::string> Got() { return BattleFacadeTest::TakeNotes(lua); }

    static ArrayArmyManager& formation() { return *ArrayArmyManager::Instance(); }
    static RoleManager& roles() { return *RoleManager::Instance(); }
    static ArrayHeroCore& core(int32_t team = -1) {
        return *formation().heroCore[size_t(team < 0 ? formation().heroIndex : team)];
    }

    // Hero records of the roster (unique ids `ids`, config 2001, level 1).
    void Heroes(const std::vector<int64_t>& ids) {
        TeamData data;
        for (int64_t id : ids) data.AddRole(Record(id, kHeroCid, 1));
        roles().AddRoles(data.Roles);
    }
    static RoleBaseData Record(int64_t id, int32_t cid, int32_t level) {
        RoleBaseData role;
        role.heroId = id;
        role.heroUnid = cid;
        role.RoleAttrType = {level};
        return role;
    }
    // Saves the attacker formation of team `t` of the type and opens the set-up.
    void Saved(int32_t type, int32_t t, const std::vector<int64_t>& ids) {
        for (size_t slot = 0; slot < ids.size(); ++slot)
            BattleManager::Instance()->InitFormation(type, t * 6 + int32_t(slot), ids[slot]);
    }
    void Open(int32_t type, const std::vector<TeamData>* teams = nullptr, int32_t index = 0, FixedIds fixed = {}) {
        formation().OpenArray(true, type, teams, index, nullptr, std::move(fixed));
        Step(3);  // the views arrive at the end of the next frame; their boxes meet the markers after
    }
    void Step(int frames = 1) { world.Frames(frames, kStep); }

    // The view in slot `slot` of attacker team `team` (-1: shown), or null.
    static RoleControl* View(int32_t slot, int32_t team = -1) { return core(team).heroList[size_t(slot)].playerCtrl.Get(); }
    static int64_t IdAt(int32_t slot, int32_t team = -1) {
        const auto& p = core(team).heroList[size_t(slot)].player;
        return p ? p->Id : 0;
    }
    // The ids of the six slots of an attacker team.
    static std::vector<int64_t> Ids(int32_t team = -1) {
        std::vector<int64_t> ids;
        for (int32_t s = 0; s < 6; ++s) ids.push_back(IdAt(s, team));
        return ids;
    }

    // ---- the finger ----
    Engine::Vector2 Screen(Vector3 point) const {
        const Vector3 s = camera->WorldToScreenPoint(point);
        return {s.x, s.y};
    }
    void Press(Vector3 point) {
        Engine::Input::InjectPointerDown(Screen(point));
        Step();
        EventManager::Notify(B_EventType::SCENE_PRESS, true);
    }
    // A move of the pressed finger; two frames: the handle follows, then the markers judge it.
    void Move(Vector3 point) {
        Engine::Input::InjectPointerMove(Screen(point));
        Step(2);
    }
    void Release() {
        Engine::Input::InjectPointerUp(Engine::Input::mousePosition());
        Step();
        EventManager::Notify(B_EventType::SCENE_PRESS, false);
        Step();
    }
    void Tap(Vector3 point) {
        Press(point);
        Move(point + Vector3{0.5f, 0, 0.5f});  // 0.5 squared distance: still a tap
        Release();
    }
    void Drag(Vector3 from, const std::vector<Vector3>& path) {
        Press(from);
        for (const Vector3& p : path) Move(p);
        Release();
    }

    // Hero models in the pool: a skeleton, a "center", and the drag handle.
    static void ParkHeroModels(int count) {
        for (int i = 0; i < count; ++i) {
            Engine::GameObject* model = MapTest::Model("role_501");
            Engine::GameObject* handle = MapTest::Child(model->transform(), "drag");
            handle->SetLayer(kDragLayer);
            auto* box = handle->AddComponent<Engine::BoxCollider>();
            box->SetCenter({0, 1, 0});
            box->SetSize({1, 2, 1});
            handle->AddComponent<ObjDrag>();
            MapTest::Park(model);
        }
    }

    Engine::TestWorld world{Settings()};
    Team team;
    Engine::Camera* camera = nullptr;
    Engine::LogCapture log;
    Engine::LuaState lua;

private:
    static Engine::WorldSettings Settings() {
        Engine::WorldSettings s;
        s.layerNames = {{kLandLayer, "Land"}, {kDragLayer, "Drag"}};
        s.fixedDeltaTime = kStep;
        return s;
    }
    static std::vector<Engine::Transform*> Markers(Engine::Transform* parent, const std::string& row,
                                                   Vector3 (*point)(int32_t)) {
        std::vector<Engine::Transform*> entries;
        for (int32_t i = 0; i < 6; ++i) {
            Engine::Transform* entry = MapTest::Child(parent, row + std::to_string(i), point(i))->transform();
            Engine::GameObject* marker = MapTest::Child(entry, std::to_string(i));
            auto* trigger = marker->AddComponent<Engine::BoxCollider>();
            trigger->SetIsTrigger(true);
            trigger->SetCenter({0, 1, 0});
            trigger->SetSize({1.5f, 1, 1.5f});
            marker->AddComponent<Grid3D>()->eff = MapTest::Child(marker->transform(), "eff");
            entries.push_back(entry);
        }
        return entries;
    }
    // An inactive object of that name, parked once built.
    template <class Build>
    static void ParkBuilt(const std::string& name, Build build) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        go->SetActive(false);
        build(go->transform());
        MapTest::Park(go);
    }
    void BuildScene() {
        auto mapWithCamera = [](Engine::Transform* root) {
            MapTest::Child(root, "Camera")->AddComponent<Engine::Camera>();
        };
        ParkBuilt("map", mapWithCamera);
        ParkBuilt("points", [](Engine::Transform* root) {
            auto* config = root->gameObject()->AddComponent<SceneConfig>();
            config->center = MapTest::Child(root, "center")->transform();
            config->leftarryList = Markers(root, "left", LeftPoint);
            config->leftarryList2 = Markers(root, "second", LeftPoint2);
            config->rightarryhList = Markers(root, "right", RightPoint);
            for (int32_t i = 0; i < 6; ++i)
                config->neutralList.push_back(
                    MapTest::Child(root, "neutral" + std::to_string(i), NeutralPoint(i))->transform());
        });
        // The trial map and its points.
        ParkBuilt("scene_2d_motel_left", mapWithCamera);
        ParkBuilt("scene_2d", [](Engine::Transform* root) { root->gameObject()->AddComponent<SceneConfig>(); });

        Engine::GameObject* land = Engine::GameObject::Create("land");
        land->SetLayer(kLandLayer);
        auto* ground = land->AddComponent<Engine::BoxCollider>();
        ground->SetCenter({0, -0.5f, 0});
        ground->SetSize({200, 1, 200});

        Engine::GameObject* eye = Engine::GameObject::Create("eye");
        eye->SetTag("MainCamera");
        eye->transform()->SetPosition({0, 40, 0});
        eye->transform()->SetRotation(Engine::Quaternion::Euler(90, 0, 0));
        camera = eye->AddComponent<Engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 30;
        ParkHeroModels(2);  // the pool copies the last one for each further take
    }
};

}  // namespace Corvane::ArrTest
