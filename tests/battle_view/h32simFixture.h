#pragma once
// The idle battle's world: the fixture battles' tables with the idle battle's rows added (mode
// and scene 1000, monster weights, monsters 101 and 102, a level-2 monster row and three level
// rows), two idle maps parked in the object pool, the player's heroes in the first formation
// team, the facade past its start skip, and the chapter windows under an installed UI root.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BattleFacadeFixture.h"
#include "battle/FixtureBattles.h"
#include "battle/GameCtrl.h"
#include "battle/TeamData.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/RoleCtrl.h"
#include "battle_view/RoleManager.h"
#include "battle_view/SceneConfig.h"
#include "battle_view/SimulateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/config/ConfigMap.h"
#include "framework/config/ConstDefine.h"
#include "framework/core/EventManager.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/ChapterWidgets.h"

namespace Corvane::SimTest {

using Json = nlohmann::ordered_json;

// Level rows: chapter 1 node 1 on map "idle_a", chapter 1 node 2 naming map "idle_b" (the same
// chapter, so the map stays), chapter 2 node 1 on map "idle_b".
inline constexpr int32_t kLevelA = 30000001;
inline constexpr int32_t kLevelSameChapter = 30000002;
inline constexpr int32_t kLevelOtherChapter = 30000003;
// The formation's hero ids; 0 is an empty place and 99 a hero the registry does not know.
inline const BattleManager::Team kTeam = {1, 2, 0, 3, 99, 4};

// The text of a table whose rows are a JSON object's members, one row a line.
inline std::string TableText(const Json& rows) {
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, row] : rows.items()) {
        text += std::string(first ? "" : ",\n") + "\"" + key + "\": " + row.dump();
        first = false;
    }
    return text + "\n}\n";
}

inline Json FixtureTable(const std::string& file) {
    return Json::parse(FixtureBattles::Read(FixtureBattles::kFolder / "config" / file));
}

inline void Reload(BaseConfig& table, const Json& rows) { ASSERT_TRUE(table.Initialize(TableText(rows))); }

// Adds a copy of row `from` under `key` with `changes` applied.
inline void AddCopy(Json& rows, const std::string& from, int32_t key, const Json& changes) {
    Json row = rows[from];
    for (const auto& [field, value] : changes.items()) row[field] = value;
    rows[std::to_string(key)] = row;
}

inline void LoadIdleConfig() {
    FixtureBattles::LoadConfig();
    ConfigMap& tables = *ConfigMap::Instance();
    Json modes = FixtureTable("mapmodule.conf");
    AddCopy(modes, "3", 1000, {{"id", 1000}, {"type", 1000}});
    Reload(tables.mapMapModelConfigMap, modes);
    Json scenes = FixtureTable("scene.conf");
    AddCopy(scenes, "0", 1000, {{"type", 1000}});
    Reload(tables.sceneConfigMap, scenes);
    Json monsters = FixtureTable("monster.conf");
    for (int32_t id : {101, 102}) AddCopy(monsters, "10001", id, {{"id", id}});
    Reload(tables.monsterConfigMap, monsters);
    Json levels = FixtureTable("monsterattribute.conf");
    AddCopy(levels, "21500001", 21500002, {{"id", 21500002}, {"lv", 2}});
    Reload(tables.monsterAttrConfigMap, levels);
    Json discrete = FixtureTable("discretedata.conf");
    discrete[std::to_string(SimulateCore::kWeightRow)] = {{"id", SimulateCore::kWeightRow},
                                                          {"param", Json::array({{10001, 10}, {10002, 10}})}};
    Reload(tables.discreteDataConfigMap, discrete);
    Json chapters = Json::object();
    auto level = [&](int32_t id, int32_t chapter, int32_t node, const char* map) {
        chapters[std::to_string(id)] = {{"id", id},
                                        {"chapter", chapter},
                                        {"node", node},
                                        {"node_name", "node " + std::to_string(node)},
                                        {"scene_onhook", map}};
    };
    level(kLevelA, 1, 1, "idle_a.prefab");
    level(kLevelSameChapter, 1, 2, "idle_b.prefab");
    level(kLevelOtherChapter, 2, 1, "idle_b.prefab");
    Reload(tables.levelConfigMap, chapters);
}

inline Engine::GameObject* Child(Engine::Transform* parent, const std::string& name,
                                 Engine::Vector3 local = {}) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

inline PoolBase& Pool() { return *GamePoolManager::Instance()->ObjPool(); }

// An idle map parked as `name`: its point scene child carries the SceneConfig, bounds
// [-5 + dz, 5 + dz, -10, 10], ground at 0.25 and chapter points 1..3 at x = 100 * node.
inline Engine::GameObject* ParkIdleMap(const std::string& name, float dz) {
    Engine::GameObject* map = Engine::GameObject::Create(name);
    map->SetActive(false);
    Engine::Transform* points = Child(map->transform(), "points")->transform();
    Engine::Transform* side = Child(points, "Side")->transform();
    Child(side, "DownSide", {0, 0, -5 + dz});
    Child(side, "UpSide", {0, 0, 5 + dz});
    Child(side, "LeftSide", {-10, 0, 0});
    Child(side, "RightSide", {10, 0, 0});
    Engine::Transform* chapters = Child(points, "ChapterList")->transform();
    for (int node = 1; node <= 3; ++node) Child(chapters, std::to_string(node), {100.0f * float(node), 0, 0});
    auto* config = points->gameObject()->AddComponent<SceneConfig>();
    config->center = Child(points, "center", {0, 0.25f, 0})->transform();
    Pool().RetrunToCache(map, "", false);
    return map;
}

// Runs `on` for every notification of `type` while it lives (registered after the managers').
class Listen {
public:
    Listen(B_EventType type, std::function<void(const std::any&)> on) : type_(type), on_(std::move(on)) {
        EventManager::Regist(type_, Handler());
    }
    ~Listen() { EventManager::UnRegist(type_, Handler()); }
    Listen(const Listen&) = delete;
    Listen& operator=(const Listen&) = delete;

private:
    EventManager::Handler Handler() { return EventManager::Handler::Bind<&Listen::On>(this); }
    void On(const std::any& payload) { on_(payload); }
    B_EventType type_;
    std::function<void(const std::any&)> on_;
};

inline Engine::GameObject* UiNode(const std::string& name, Engine::Transform* parent = nullptr) {
    return Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent);
}

class IdleFixture : public BattleFacadeTest::Fixture {
protected:
    static void SetUpTestSuite() { LoadIdleConfig(); }
    static void TearDownTestSuite() { FixtureBattles::DisposeConfig(); }

    IdleFixture() {
        ParkIdleMap("idle_a", 0);
        ParkIdleMap("idle_b", 100);
        TeamData heroes;
        for (int64_t id = 1; id <= 4; ++id) {
            RoleBaseData data;
            data.heroId = id;
            data.heroUnid = int32_t(10000 + id);
            data.RoleAttrType = {1};
            heroes.AddRole(data);
        }
        RoleManager::Instance()->Init(heroes);
        ConstDefine::BattleTypeTeamCount[0] = 1;
        for (int32_t slot = 0; slot < 6; ++slot) manager->InitFormation(0, slot, kTeam[size_t(slot)]);
        manager->SetChapterId(kLevelA);
        PassStartSkip();
        idle = SimulateManager::Instance();
    }
    ~IdleFixture() override {
        if (SimulateManager* live = SimulateManager::Instance()) live->Clear();
        ConstDefine::BattleTypeTeamCount.erase(0);
    }

    SimulateCore& core() { return *idle->Core; }
    BattleCtrl* Battle() { return BattleCtrl::Of(core().ctrl.get()); }
    RoleCtrl* Registry() { return Battle() ? Battle()->Roles() : nullptr; }
    // The monster in slot `slot` of the idle battle's registry, or null.
    std::shared_ptr<HeroPlayer> Monster(int32_t slot) {
        RoleCtrl* roles = Registry();
        return roles ? roles->CurrHostileTeam[size_t(slot)] : nullptr;
    }
    int Monsters() {
        int n = 0;
        for (int32_t slot = 0; slot < 6; ++slot) n += Monster(slot) != nullptr;
        return n;
    }
    // Seconds of engine frames of 0.05 s (one logic frame each at speed 1).
    void Seconds(float seconds) { world.Frames(int(seconds * 20 + 0.5f), 0.05f); }

    // The UI root with its battle node, and the chapter windows parked: a label (picture,
    // container with text, three background and three foreground markers and the quality mark)
    // and a line of three images.
    void InstallChapterWindows() {
        Engine::GameObject* root = UiNode("uiroot_main");
        Engine::GameObject* canvas = UiNode("Canvas", root->transform());
        for (const char* node : {"CenterPageNode", "BattleUINode", "Top"}) UiNode(node, canvas->transform());
        Pool().RetrunToCache(root, "", false);
        XUIManager::Instance()->ChangeUIRoot("uiroot_main");

        Engine::GameObject* label = UiNode("ui_chapter_friend");
        UiNode("Image", label->transform())->AddComponent<Engine::Image>();
        Engine::Transform* container = UiNode("container", label->transform())->transform();
        UiNode("Text", container)->AddComponent<Engine::Text>();
        for (const char* row : {"bg", "fg"}) {
            Engine::Transform* markers = UiNode(row, container)->transform();
            for (int i = 0; i < 3; ++i) UiNode(std::string(row) + std::to_string(i), markers);
        }
        UiNode("quality", container);
        label->AddComponent<UIChapterFriend>();
        Pool().RetrunToCache(label, "", false);

        Engine::GameObject* line = UiNode("ui_chapter_line");
        auto* widget = line->AddComponent<UIChapterLine>();
        for (int type = 1; type <= 3; ++type) {
            auto* image =
                UiNode("line" + std::to_string(type), line->transform())->AddComponent<Engine::Image>();
            image->rectTransform()->SetSizeDelta({50, 6});
            image->gameObject()->SetActive(false);
            widget->images.push_back(TreeRef(image));
        }
        Pool().RetrunToCache(line, "", false);
    }

    SimulateManager* idle = nullptr;
};

}  // namespace Corvane::SimTest
