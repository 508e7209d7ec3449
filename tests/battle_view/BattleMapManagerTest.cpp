/*
 * Drives the battle map manager through a real object pool, world and event bus, checking what a
 * caller or player would notice. The fixture parks a map, a point scene and a marker effect in the
 * pool, and Load() takes the first two and switches to formation view. From there the tests follow
 * camera moves, point clamping, halo sprites, slot markers, screen shake and debug range lines.
 * The manager, formation, battle flag and quality table outlive a single call, so each test sets
 * the state it needs after the fixture has prepared the assets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "battle/skills/ConfigTables.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/ShakeCamera.h"
#include "battle_view/h31mapFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/core/EventManager.h"

namespace Corvane {
namespace {

using namespace MapTest;  // NOLINT: the fixture's builders
using Engine::LogLevel;
using Engine::Vector3;

class BattleMapManagerTest : public TestAssets::AssetsTest {
protected:
    // The halo atlas and the quality table have to agree: quality 3 names halo_purple.png, and the
    // atlas packs a sprite of that name beside halo_gray. The tests therefore expect purple for a
    // slot of quality 3 and gray for one of quality 0.
    BattleMapManagerTest() {
        files.File("sa_halo_ui", "sa_halo_ui.spriteatlas",
                   R"({"tag":"sa_halo_ui","sprites":{"halo_gray":{},"halo_purple":{}}})");
        Pack();
        EXPECT_TRUE(ConfigTables().qualityConfigMap.Initialize("{\n\"3\": {\"id\":3,\"halo\":\"halo_purple.png\"}\n}\n"));
        ParkMap();
        ParkPoints();
        ParkEffect();
    }
    // Clear() runs first, while the map objects still exist, so the manager can hand them back.
    // The roots are copied into a vector because destroying objects during the walk could change
    // the list being walked. The frames then advance 12 seconds of world time, and the table is
    // emptied because it is shared with other tests.
    ~BattleMapManagerTest() override {
        maps().Clear();
        for (Engine::GameObject* root : std::vector<Engine::GameObject*>(Engine::RootObjectsOfCurrentWorld()))
            Engine::Object::Destroy(root);
        world.Frames(12, 1.0f);  // the halo atlas is given back after its delay
        (void)ConfigTables().qualityConfigMap.Initialize("{\n}\n");
    }
    static void ParkEffect() { Park(Engine::GameObject::Create("ui_shangzheng")); }
    static BattleMapManager& maps() { return *BattleMapManager::Instance(); }
    // Leaves the manager in formation view, so a test that wants the base view must call
    // View(false) itself.
    void Load(int32_t type = 1) {
        maps().LoadBattleMap(type, "map.prefab", "points.prefab");
        maps().View(true);
    }
    static bool Active(const Engine::Handle<Engine::GameObject>& go) { return go.Get() && go.Get()->activeSelf(); }
    // Gives an empty name when the marker has no sprite yet, which lets a test tell "never set"
    // from "set to gray".
    static std::string Halo(Grid3D* grid) { return grid->sprite->sprite() ? grid->sprite->sprite()->name() : ""; }
    // InDungeon is the switch between the two sets of bounds used for clamping, and it also
    // decides whether a shake request is obeyed.
    static void StageBattle(bool on) { BattleManager::Instance()->InDungeon = on; }

};

TEST_F(BattleMapManagerTest, LoadsTheMapAndMovesTheCameraBetweenBaseAndFormationView) {
    Load();
    Engine::GameObject* map = maps().mapObj.Get();
    ASSERT_TRUE(map && maps().sceneConfig);
    EXPECT_TRUE(map->activeSelf());
    EXPECT_EQ(map->transform()->parent(), nullptr);
    EXPECT_EQ(maps().scene_2d_tf->parent(), map->transform());
    EXPECT_EQ(maps().scene_2d_tf->localPosition(), Vector3::zero());
    EXPECT_EQ(maps().basePos, (Vector3{1, 2, 3}));
    ASSERT_TRUE(maps().shake.Get());
    EXPECT_FALSE(maps().shake.Get()->enabled());
    EXPECT_EQ(maps().sceneConfig->side, (std::array<float, 4>{-5, 5, -10, 10}));
    EXPECT_FLOAT_EQ(maps().sceneConfig->baseY, 0.25f);

    // Formation view: camera at (basePos.x, 9, -33.4), the twelve points shown, the second row not.
    EXPECT_EQ(maps().cameraTrans.Get()->localPosition(), (Vector3{1, 9, -33.4f}));
    // points holds both sides in one list: entries 0 to 5 are the left slots and 6 to 11 the right
    // ones. Right slot 4 is therefore points[10], as checked below.
    for (const auto& p : maps().points) EXPECT_TRUE(Active(p));
    for (const auto& p : maps().lPoints2) EXPECT_FALSE(Active(p));
    EXPECT_EQ(maps().lGrids[4].Get()->index, 4);
    EXPECT_EQ(maps().points[10].Get(), maps().rGrids[4].Get()->gameObject());

    maps().View(false);
    EXPECT_EQ(maps().cameraTrans.Get()->localPosition(), (Vector3{1, 2, 3}));
    for (const auto& p : maps().points) EXPECT_FALSE(Active(p));

    // Clearing returns both objects, the camera first put back; a second clear is harmless.
    maps().View(true);
    // Clearing straight from formation view is the harder case: the camera belongs to an object
    // going back to the pool, so it must regain its base position or the next load would take (1,
    // 9, -33.4) as its base.
    maps().Clear();
    EXPECT_EQ(maps().cameraTrans.Get()->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_TRUE(Pool().IsExist("map"));
    EXPECT_TRUE(Pool().IsExist("points"));
    EXPECT_FALSE(maps().mapObj.Get());
    EXPECT_EQ(maps().sceneConfig, nullptr);
    maps().Clear();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // A new load takes the same objects again and keeps its one shake component.
    Load();
    // The same pointer proves the map came out of the pool instead of being built anew. It already
    // carries a ShakeCamera from the first load, so adding one unconditionally would make the
    // count 2.
    EXPECT_EQ(maps().mapObj.Get(), map);
    EXPECT_EQ(maps().cameraTrans.Get()->gameObject()->GetComponents<ShakeCamera>().size(), 1u);
}

TEST_F(BattleMapManagerTest, SceneConfigReadsChapterPointsAndKeepsTheFirstOfARepeatedId) {
    // The true flag adds the chapter points, among them a repeated id 7. The map ends with two
    // entries, and the x of 7 shows which of the repeated points was kept; the other is only
    // logged.
    ParkPoints({}, true);
    Load();
    const auto& nodes = maps().sceneConfig->nodePoint;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes.at(7)->localPosition().x, 7);
    EXPECT_EQ(nodes.at(3)->localPosition().x, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exists Point Id:7"));
}

TEST_F(BattleMapManagerTest, PointsAreClampedToTheBoundsAtGroundHeight) {
    Load();
    struct Case {
        bool stage;
        Vector3 in, out;
    };
    // Stage battle: the scene's bounds [-5, 5, -10, 10] at y 0.25. Otherwise the idle battle's,
    // [0, 4, 1, 3] moved by 10000, at 10000.5.
    maps().SetPlayeMapSide({0, 4, 1, 3}, 0.5f, 10000);
    const Case cases[] = {
        {true, {12, 3, -7}, {10, 0.25f, -5}},
        {true, {-20, -1, 9}, {-10, 0.25f, 5}},
        {true, {1, 7, 2}, {1, 0.25f, 2}},
        {false, {0, 0, 0}, {10001, 10000.5f, 10000}},
        {false, {10002, 5, 10003}, {10002, 10000.5f, 10003}},
        {false, {20000, 5, 20000}, {10003, 10000.5f, 10004}},
    };
    // Each case sets the battle flag anew, so both sets of bounds are used while the same map
    // stays loaded. The incoming y never matters: it is replaced by the ground height even when x
    // and z are already inside.
    for (const Case& c : cases) {
        StageBattle(c.stage);
        ExpectNear(maps().CheckRolePoint(c.in), c.out);
    }
    StageBattle(true);
    // The second argument widens the field on its edges. An x of 10.5 lies within 10 + 1 but not
    // within 10 + 0, and a z of -6.5 is beyond -5 - 1.
    EXPECT_TRUE(maps().OnBattlefield({10.5f, 0, 0}, 1));
    EXPECT_FALSE(maps().OnBattlefield({10.5f, 0, 0}, 0));
    EXPECT_FALSE(maps().OnBattlefield({0, 0, -6.5f}, 1));
}

TEST_F(BattleMapManagerTest, WithoutAPointSceneAStageBattleLeavesPointsAsTheyAreAndSaysSoOnce) {
    StageBattle(true);
    EXPECT_EQ(maps().CheckRolePoint({12, 3, -7}), (Vector3{12, 3, -7}));
    EXPECT_EQ(maps().CheckRolePoint({1, 2, 3}), (Vector3{1, 2, 3}));
    // Two calls, one error: the report is held back after the first, so clamping every role on
    // every frame would not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // Loading a map ends it; a later clear reports it once more.
    Load();
    EXPECT_EQ(maps().CheckRolePoint({12, 3, -7}), (Vector3{10, 0.25f, -5}));
    // Clear() takes the point scene away and also re-arms the report, which is why the next call
    // brings the total to 2.
    maps().Clear();
    maps().CheckRolePoint({0, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(BattleMapManagerTest, LeftHalosFollowTheCurrentHeroCore) {
    Load();
    FormationSlot(0, 1) = Role(11, CampType::Atk, 1, RoleType::HERO, 3);
    // The highlight is switched on beforehand so that finding it off later proves SetLeftHalo()
    // did it.
    maps().lGrids[1].Get()->eff->SetActive(true);
    maps().SetLeftHalo();
    // Qualities are stored by slot, with 0 for an empty one. Only slot 1 holds a role, of quality
    // 3, so it alone turns purple.
    EXPECT_EQ(maps().lQuality, (std::array<int32_t, 6>{0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(Halo(maps().lGrids[1].Get()), "halo_purple");
    EXPECT_EQ(Halo(maps().lGrids[0].Get()), "halo_gray");
    // The label is shown only on an empty slot; the highlight goes.
    EXPECT_FALSE(maps().lGrids[1].Get()->textGo->activeSelf());
    EXPECT_TRUE(maps().lGrids[0].Get()->textGo->activeSelf());
    EXPECT_FALSE(maps().lGrids[1].Get()->eff->activeSelf());

    maps().SetRightHale({3, 0, 0, 0, 0, 3});
    EXPECT_EQ(Halo(maps().rGrids[0].Get()), "halo_purple");
    EXPECT_EQ(Halo(maps().rGrids[1].Get()), "halo_gray");
    // One quality for six slots: only the first marker may be touched, and nothing may be read
    // past the end of the list.
    maps().SetRightHale({3});  // a short list sets what it has
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(BattleMapManagerTest, DeadRisingShowsTheSecondLeftRowOnceTheFirstTeamIsSet) {
    Load(BattleMapManager::kDeadRisingType);
    // Addresses are compared, not contents, because the two rows could hold equal values and the
    // question is which row was chosen. It changes with heroIndex alone: 0 picks the first row, 1
    // the second.
    EXPECT_EQ(&maps().leftarryList(), &maps().sceneConfig->leftarryList);
    Formation().heroIndex = 1;
    FormationSlot(1, 2) = Role(12, CampType::Atk, 2, RoleType::HERO, 3);
    EXPECT_EQ(&maps().leftarryList(), &maps().sceneConfig->leftarryList2);
    // Choosing the row does not change what is visible; this call does. With the second team
    // current it hides all twelve ordinary points, enemy side included, and shows the six of the
    // second row.
    maps().SetLeftHalo();
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(Active(maps().points[size_t(i)])) << i;
        EXPECT_FALSE(Active(maps().points[size_t(i) + 6])) << i;
        EXPECT_TRUE(Active(maps().lPoints2[size_t(i)])) << i;
    }
    EXPECT_EQ(Halo(maps().lGrids2[2].Get()), "halo_purple");
    // No sprite at all, not even gray, because neither Load() nor the call above gave the first
    // row a halo.
    EXPECT_EQ(Halo(maps().lGrids[2].Get()), "");  // the first row is left alone

    // Going back to the first team must undo the switch in full, so both halves of the twelve
    // points are sampled as well as the second row.
    Formation().heroIndex = 0;
    maps().SetLeftHalo();
    EXPECT_TRUE(Active(maps().points[0]));
    EXPECT_TRUE(Active(maps().points[6]));
    EXPECT_FALSE(Active(maps().lPoints2[0]));
}

TEST_F(BattleMapManagerTest, MarkersLightUpAndReportSlotsWhileAHeroIsDragged) {
    Load();
    Grid3D* grid = maps().lGrids[3].Get();
    ASSERT_TRUE(grid->upEffect.Get());
    EXPECT_EQ(grid->upEffect.Get()->transform()->parent(), grid->transform());
    EXPECT_FALSE(grid->upEffect.Get()->activeSelf());
    // The first argument is the slot, the second the row counted from 1: row 1 lights lGrids, row
    // 2 lGrids2. Slots run from 0 to 5, so 6 is refused with an error.
    maps().LightGrid(3, 1);
    EXPECT_TRUE(grid->upEffect.Get()->activeSelf());
    maps().LightGrid(3, 2);
    EXPECT_TRUE(maps().lGrids2[3].Get()->upEffect.Get()->activeSelf());
    maps().LightGrid(6, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no slot 6"));

    // A dragged hero's collider passing over the marker's trigger box, stepped by the world.
    grid->gameObject()->AddComponent<Engine::BoxCollider>()->SetIsTrigger(true);
    Engine::GameObject* hero = Engine::GameObject::Create("dragged");
    hero->AddComponent<Engine::BoxCollider>();
    // A trigger is noticed only when the world steps, so each move is followed by one tick.
    auto moveHero = [&](Vector3 to) {
        hero->transform()->SetPosition(to);
        world.Tick();
    };
    const Vector3 over = grid->transform()->position();
    moveHero(over);  // not dragging: nothing
    EXPECT_FALSE(grid->eff->activeSelf());
    EXPECT_EQ(Formation().CurrHeroCore()->LastSelectIndex, -1);
    // The hero has to leave the box first. It was already inside, and without a new entry the
    // marker would not hear of the drag that starts next.
    moveHero({100, 0, 0});
    Formation().CurrHeroCore()->CurrentDragIndex = 0;  // a hero of slot 0 is dragged
    moveHero(over);
    EXPECT_TRUE(grid->eff->activeSelf());
    EXPECT_EQ(Formation().CurrHeroCore()->LastSelectIndex, 3);
    moveHero({100, 0, 0});
    EXPECT_FALSE(grid->eff->activeSelf());
    EXPECT_EQ(Formation().CurrHeroCore()->LastSelectIndex, 3);  // leaving an empty slot keeps it
    Formation().CurrHeroCore()->CurrentDragIndex = -1;

    // A disabled marker hides its effect; a destroyed one gives it back to the pool.
    maps().LightGrid(3, 1);
    // Disabling is tested while the effect is lit; on an unlit marker the check would pass without
    // proving anything.
    grid->SetEnabled(false);
    EXPECT_FALSE(grid->upEffect.Get()->activeSelf());
    Engine::Object::Destroy(grid->gameObject());
    world.Tick();
    EXPECT_TRUE(Pool().IsExist("ui_shangzheng"));
}

TEST_F(BattleMapManagerTest, AMarkerWhoseNameIsNoNumberReportsNoSlot) {
    ParkPoints({"0", "one", "2", "3", "4", "5"});  // taken before the first scene (the last parked)
    Load();
    Grid3D* grid = maps().lGrids[1].Get();
    // The index is read from the object's name, so a name that is not a number leaves the marker
    // with kNoIndex while the load itself carries on.
    EXPECT_EQ(grid->index, Grid3D::kNoIndex);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "marker name \"one\""));
    // A drag is under way, so the missing index is the only thing left to stop a report. The
    // handlers are called directly with a null collider, and LastSelectIndex must stay at -1.
    Formation().CurrHeroCore()->CurrentDragIndex = 0;
    grid->OnTriggerEnter(nullptr);
    grid->OnTriggerExit(nullptr);
    EXPECT_EQ(Formation().CurrHeroCore()->LastSelectIndex, -1);
    Formation().CurrHeroCore()->CurrentDragIndex = -1;
}

TEST_F(BattleMapManagerTest, AShakeLastsHalfASecondAndASecondRequestNeitherRestartsNorLengthensIt) {
    Load();
    ShakeCamera* shake = maps().shake.Get();
    Engine::Camera* camera = maps().cameraTrans.Get()->GetComponent<Engine::Camera>();
    // Outside a stage battle nothing shakes.
    EventManager::Notify(B_EventType::BATTLE_SHAKESCENE);
    EXPECT_FALSE(shake->enabled());

    StageBattle(true);
    EventManager::Notify(B_EventType::BATTLE_SHAKESCENE);
    ASSERT_TRUE(shake->enabled());
    EXPECT_FLOAT_EQ(shake->shakeTime, 0.5f);
    int moves = 0, frames = 0;
    float highest = 0;
    Engine::Rect last = camera->rect;
    // The limit of 100 frames keeps a shake that never ends from hanging the test.
    while (shake->enabled() && frames < 100) {
        // At frame 15 the first shake has 0.25 s left. A restart here would end it at frame 45 and
        // an extension by a full shake at frame 60, so the 30 expected below rules out both.
        if (frames == 15) EventManager::Notify(B_EventType::BATTLE_SHAKESCENE);  // a quarter second in
        world.Tick();
        ++frames;
        const Engine::Rect r = camera->rect;
        if (r.x != last.x || r.y != last.y) ++moves;
        // The biased range: -delta .. +2 delta on each axis.
        EXPECT_GE(r.x, -0.005f - 1e-6f);
        EXPECT_LE(r.x, 0.01f + 1e-6f);
        EXPECT_GE(r.y, -0.005f - 1e-6f);
        EXPECT_LE(r.y, 0.01f + 1e-6f);
        highest = std::max({highest, r.x, r.y});
        last = r;
    }
    EXPECT_GT(highest, 0.005f);  // past the symmetric range: the bias is kept
    EXPECT_EQ(frames, 30);  // 0.5 s at 60 frames a second, not lengthened
    // Changes between frames are counted because a rectangle shifted once and then held would also
    // pass the range checks.
    EXPECT_GT(moves, 5);
    // The end of the shake must restore the full view rectangle, or the picture would stay
    // shifted.
    EXPECT_EQ(camera->rect.x, 0);
    EXPECT_EQ(camera->rect.width, 1);
    EXPECT_FALSE(shake->isshakeCamera);

    // Raised after the end: a new half-second shake.
    EventManager::Notify(B_EventType::BATTLE_SHAKESCENE);
    EXPECT_TRUE(shake->enabled());
    // The shake is still on after 29 frames and off after the 30th, so the second shake has the
    // full length of the first.
    world.Frames(29);
    EXPECT_TRUE(shake->enabled());
    world.Frames(1);
    EXPECT_FALSE(shake->enabled());
}

TEST_F(BattleMapManagerTest, SkillRangesAreDrawnAsCircleOrRectangle) {
    // Fetching the instance makes sure a manager is there to hear the events. No map is loaded, as
    // drawing a range does not need one.
    maps();
    SkillRange circle;
    circle.type = 2;
    circle.center = {1, 0, 2};
    circle.dir = {0, 0, 1};
    circle.size = {3, 0};
    EventManager::Notify(B_EventType::DEBUG_SKILL_RANGE, std::any(circle));
    auto* line = maps().GetComponent<Engine::LineRenderer>();
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->startWidth, 0.1f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.1f);
    // The circle is drawn in 50 steps of 7.2 degrees, and the 51st point repeats the first to
    // close it. Point i lies at the centre plus radius 3 turned from dir: 12 steps make 86.4
    // degrees, 25 make 180 and so land at z = 2 - 3 = -1.
    ASSERT_EQ(line->positionCount(), 51);
    ExpectNear(line->GetPosition(0), {1, 0, 5});
    ExpectNear(line->GetPosition(12), {1 + 3 * 0.9980267f, 0, 2 + 3 * 0.0627905f});  // 86.4 degrees
    ExpectNear(line->GetPosition(25), {1, 0, -1});
    ExpectNear(line->GetPosition(50), {1, 0, 5});

    SkillRange box;
    box.type = 1;
    box.center = {0, 0, 0};
    box.dir = {1, 0, 0};
    box.size = {2, 1};
    EventManager::Notify(B_EventType::DEBUG_SKILL_RANGE, std::any(box));
    // The sizes reach out from the centre to both sides: 2 along dir and 1 across it. The corners
    // are thus at x of -2 and 2 and z of 1 and -1, making a box of 4 by 2. The same line renderer
    // is reused, so its point count has to drop from 51.
    ASSERT_EQ(line->positionCount(), 4);
    // dir x up = (0, 0, 1), dir x down = (0, 0, -1).
    ExpectNear(line->GetPosition(0), {-2, 0, 1});
    ExpectNear(line->GetPosition(1), {2, 0, 1});
    ExpectNear(line->GetPosition(2), {2, 0, -1});
    ExpectNear(line->GetPosition(3), {-2, 0, -1});

    // Another type draws nothing new; a payload of another kind is logged.
    box.type = 3;
    EventManager::Notify(B_EventType::DEBUG_SKILL_RANGE, std::any(box));
    EXPECT_EQ(line->positionCount(), 4);
    EventManager::Notify(B_EventType::DEBUG_SKILL_RANGE, std::any(38));
    EXPECT_EQ(line->positionCount(), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a skill range"));
}

TEST_F(BattleMapManagerTest, AMapOrPointSceneThePoolCannotGiveLoadsNothing) {
    // Loading is all or nothing. Whichever half is missing, the half that was obtained goes back
    // to the pool and the manager keeps neither, so no later call meets a map without its points.
    maps().LoadBattleMap(1, "nomap.prefab", "points.prefab");
    EXPECT_FALSE(maps().mapObj.Get());
    EXPECT_EQ(maps().sceneConfig, nullptr);
    EXPECT_TRUE(Pool().IsExist("points"));  // given back
    maps().LoadBattleMap(1, "map.prefab", "nopoints.prefab");
    EXPECT_FALSE(maps().mapObj.Get());
    EXPECT_TRUE(Pool().IsExist("map"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "map \"nomap.prefab\" or point scene \"points.prefab\" did not load"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "point scene \"nopoints.prefab\" did not load"));
    // Nothing loaded: the view, halos and clear have nothing to touch.
    maps().View(true);
    maps().SetLeftHalo();
    maps().Clear();
}

TEST_F(BattleMapManagerTest, MainCameraIsLookedUpAgainOnceTheCachedOneIsInactive) {
    // Failing to find a camera must not be remembered: the next lookup, after one has been tagged,
    // has to succeed.
    EXPECT_EQ(maps().MainCamera(), nullptr);
    Engine::GameObject* first = Engine::GameObject::Create("first");
    first->SetTag("MainCamera");
    auto* a = first->AddComponent<Engine::Camera>();
    EXPECT_EQ(maps().MainCamera(), a);
    Engine::GameObject* second = Engine::GameObject::Create("second");
    second->SetTag("MainCamera");
    auto* b = second->AddComponent<Engine::Camera>();
    EXPECT_EQ(maps().MainCamera(), a);  // cached
    // Being inactive is enough to drop the cached camera, even though the object still exists and
    // keeps its tag.
    first->SetActive(false);
    EXPECT_EQ(maps().MainCamera(), b);
    EXPECT_EQ(maps().CacheTransform(), maps().transform());
    EXPECT_EQ(maps().CacheGameObject(), maps().gameObject());
}

}  // namespace
}  // namespace Corvane
