/*
 * Exercises the role manager on two sides: the stored role data and the scene objects that show
 * roles. The data tests feed Init, AddRoles and the lent and temporary variants, then read back
 * the mean level, the stored rows and the player's roster lists. The view tests announce births
 * and deaths through the event manager, or call the portrait and preview methods directly, and
 * then run frames because models arrive later than the call. Both fixtures share the singleton
 * manager, the global config tables and the pool, so order matters: config is loaded before a
 * manager reads it, and Dispose comes before the scene is torn down.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "battle/Team.h"
#include "battle/TeamData.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle_modes/DungeonFixture.h"
#include "battle/roster/GameTeam.h"
#include "battle/skills/ConfigTables.h"
#include "battle_view/BattleEffect.h"
#include "battle_view/BattleManager.h"
#include "battle_view/PlayerControl.h"
#include "battle_view/RoleControl.h"
#include "battle_view/RoleManager.h"
#include "battle_view/h31mapFixture.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/TestWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/LogCapture.h"
#include "engine/ui/RenderTexture.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/config/HeroConfigMap.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/CameraUtil.h"

namespace Corvane {
namespace {

using namespace MapTest;  // NOLINT: the fixture's builders
using Engine::LogLevel;
using Engine::Vector3;

// The level is stored as the single element of RoleAttrType, which is where the mean level gets it
// from. All rows share one heroUnid, so tests differ just in id and level.
RoleBaseData Data(int64_t id, int32_t level) {
    RoleBaseData role;
    role.heroId = id;
    role.heroUnid = RoleTest::kHero;
    role.RoleAttrType = {level};
    return role;
}

// Ids run upwards from firstId in the order of the levels: Levels({70, 80}, 2) gives id 2 level 70
// and id 3 level 80. Overlapping ranges are how the tests provoke an id that is stored already.
TeamData Levels(const std::vector<int32_t>& levels, int64_t firstId = 1) {
    TeamData team;
    for (size_t i = 0; i < levels.size(); ++i) team.AddRole(Data(firstId + int64_t(i), levels[i]));
    return team;
}

// ---- role data ---------------------------------------------------------------------------------

// The dungeon tests' world: config rows for real hero roles and the player's team bound.
class RoleManagerDataTest : public DungeonTest::DungeonFixture {
protected:
    // Looked up on each call instead of being kept, because Fresh() replaces the manager and a
    // stored reference would dangle.
    static RoleManager& roles() { return *RoleManager::Instance(); }
    // A new manager (the old one destroyed).
    void Fresh() {
        // The order counts: the old object is destroyed, a frame runs so that the destruction
        // completes, and then the singleton state is reset. With no manager present the
        // destruction is skipped.
        if (RoleManager* old = RoleManager::Instance()) Engine::Object::Destroy(old->gameObject());
        world.Tick();
        SingletonState::ResetAll();
    }

    // A member, so that it captures from the start of the test to its end; the error about a
    // repeated id is read from here.
    Engine::LogCapture engineLog;
};

TEST_F(RoleManagerDataTest, MeanLevelAveragesTheSevenStrongestInWalkingOrder) {
    struct Case {
        std::vector<int32_t> levels;
        int32_t mean;
    };
    // Division truncates: (10 + 20 + 31) / 3 = 61 / 3 = 20. With ten equal levels none is greater
    // than those kept, so the mean is 63 / 7 = 9.
    const Case cases[] = {
        // {10, 30, 20, 50, 40, 60, 70} kept, 5 is not greater, 80 replaces 10: 350 / 7.
        {{10, 30, 20, 50, 40, 60, 70, 5, 80}, 50},
        {{10, 20, 31}, 20},  // fewer than seven: all of them, integer division
        {{}, 1},             // none: the value it had
        {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 9},
    };
    for (const Case& c : cases) {
        // Each case needs its own manager: Init without roles leaves the mean alone, so the empty
        // case would otherwise show the 20 of the case before it instead of the initial 1.
        Fresh();
        roles().Init(Levels(c.levels));
        EXPECT_EQ(roles().MeanLevels, c.mean) << c.levels.size();
    }
    // A later Init without roles keeps the mean.
    roles().Init({});
    // No Fresh() came after the loop, so the 9 is the mean left by the last case.
    EXPECT_EQ(roles().MeanLevels, 9);
}

TEST_F(RoleManagerDataTest, AStoredIdEndsInit) {
    roles().Init(Levels({10, 20}));
    roles().Init(Levels({70, 80}, 2));  // id 2 is known: nothing after it, the mean kept
    EXPECT_TRUE(engineLog.Contains(LogLevel::Error, "hero id 2 is stored already"));
    // (10 + 20) / 2 from the first call. Had the refused call counted, levels 70 and 80 would have
    // raised it.
    EXPECT_EQ(roles().MeanLevels, 15);
    // Id 3 came after the repeated id 2 in the second team, so it was dropped too, although
    // nothing was wrong with it.
    EXPECT_EQ(roles().roledatas.size(), 2u);
    EXPECT_EQ(roles().GetRoleBaseData(2)->RoleAttrType, std::vector<int32_t>{20});
    EXPECT_EQ(roles().GetRoleBaseData(3), nullptr);

    // Unlike Init, AddRoles passes over a known id and goes on: id 2 keeps level 20 and id 3 is
    // still stored.
    roles().AddRoles({Data(2, 99), Data(3, 30)});  // adds only the unknown one
    EXPECT_EQ(roles().GetRoleBaseData(2)->RoleAttrType, std::vector<int32_t>{20});
    EXPECT_EQ(roles().GetRoleBaseData(3)->RoleAttrType, std::vector<int32_t>{30});
}

TEST_F(RoleManagerDataTest, HeroPlayersComeFromTheRosterOrAreBuiltFromTheRoleData) {
    roles().Init(Levels({10, 20}));
    EXPECT_EQ(roles().GetHeroPlayer(5, true), nullptr);
    // Id 2 has role data but no player yet, so one is built from the data and entered in both
    // basePlayers and players. That entry is what lets the later call return the same object.
    const std::shared_ptr<HeroPlayer> hero = roles().GetHeroPlayer(2, false);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->camp, CampType::Atk);
    EXPECT_EQ(Ids(team.user.basePlayers), std::vector<int64_t>{2});
    EXPECT_EQ(Ids(team.user.players), std::vector<int64_t>{2});
    EXPECT_EQ(roles().GetHeroPlayer(2, true), hero);  // found, not built again
    EXPECT_EQ(team.user.basePlayers.size(), 1u);

    // A new quality; the negative level and exclusive level keep the hero's own.
    roles().UpdateRoleInfo(2, 3, -1, -1);
    EXPECT_EQ(hero->Quality, 3);
    EXPECT_EQ(hero->ExclusiveEquip->Lv, -1);

    // Id 7 was never stored and does no harm in the list. For id 2 both the role data and the
    // roster entries go, so a later GetHeroPlayer has nothing to find or build from and returns
    // null.
    roles().RemoveRoles({2, 7});
    EXPECT_TRUE(team.user.basePlayers.empty());
    EXPECT_TRUE(team.user.players.empty());
    EXPECT_EQ(roles().GetRoleBaseData(2), nullptr);
    EXPECT_EQ(roles().GetHeroPlayer(2, true), nullptr);
}

TEST_F(RoleManagerDataTest, LentAndTemporaryHeroesJoinTheRoster) {
    roles().AddLeaseRoles({Data(31, 1)});
    roles().AddTempRoles({Data(41, 1), Data(42, 1)});
    // Each kind is kept in a list of its own and also joins the combined players list, in the
    // order of the calls.
    EXPECT_EQ(Ids(team.user.leasePlayers), std::vector<int64_t>{31});
    EXPECT_EQ(Ids(team.user.tempPlayers), (std::vector<int64_t>{41, 42}));
    EXPECT_EQ(Ids(team.user.players), (std::vector<int64_t>{31, 41, 42}));
    roles().RemoveTempRoles();
    roles().RemoveLeaseRoles();
    EXPECT_TRUE(team.user.tempPlayers.empty());
    EXPECT_TRUE(team.user.leasePlayers.empty());
    // An unknown id: nothing to update, nothing built.
    roles().UpdateRoleInfo(99, 3, 3, 3);
    // The combined list is compared after Sort(), whereas the lent and temporary lists are already
    // empty straight after the removals.
    team.user.Sort();
    EXPECT_EQ(Ids(team.user.players), std::vector<int64_t>{});
}

TEST_F(RoleManagerDataTest, InitialiseReadsTheDropIdsRow) {
    using RoleTest::Row;
    Load(Tables().discreteDataConfigMap, {Row(EquipRunes::RatioDataId, "\"param\":[[1,0,0]]"),
                                          Row(RoleManager::kDropDataId, "\"param\":[[4,5],[6]]")});
    // The drop ids are read when a manager initialises, so the rows must be loaded before the new
    // one is made. Of [[4,5],[6]] just the first inner list is taken.
    Fresh();
    EXPECT_EQ(roles().dropIds, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(roles().CurrTeam.size(), 6u);
}

TEST_F(RoleManagerDataTest, IsUpArrayAnswersTheFirstTeamHoldingTheHero) {
    // Hero 9 stands in two teams. The team number decides, not the slot within it: slot 4 of team
    // 1 wins over slot 0 of team 2. A hero in no team gives -1.
    FormationSlot(1, 4) = Role(9);
    FormationSlot(2, 0) = Role(9);
    FormationSlot(2, 1) = Role(8);
    EXPECT_EQ(roles().IsUpArray(9), 1);
    EXPECT_EQ(roles().IsUpArray(8), 2);
    EXPECT_EQ(roles().IsUpArray(7), -1);
}

// ---- views and portraits -----------------------------------------------------------------------

constexpr int32_t kModel = 501;      // parked in the pool
constexpr int32_t kSlowModel = 502;  // loaded from a bundle, a few frames late
constexpr int32_t kNoModel = 503;    // a row whose model is nowhere
constexpr int32_t kOneSkinModel = 504;  // parked in the pool, its skeleton of one skin
constexpr int32_t kCastSkill = 7001;
// Its row holds a cast time of 300 and a lead time of 200, in milliseconds, so its effect is due
// half a second after the call, about 30 frames.
constexpr int32_t kBulletSkill = 7002;
constexpr int32_t kLongSkill = 7003;  // its effect lasts 1 s

// Supplies the models, config rows and pooled objects that views and portraits draw on. Models
// reach the manager by two routes, the pool or a packed bundle, and the tests choose the route
// through the model id.
class RoleManagerViewTest : public TestAssets::AssetsTest {
protected:
    RoleManagerViewTest() {
        // This model exists in the bundle alone and is not parked, which is what makes it arrive
        // late. The "center" child is the node that effects are attached to.
        files.File("slow_model", "slow_model.prefab", R"({"name":"slow_model","children":[{"name":"center"}]})");
        Pack();
        using RoleTest::Row;
        EXPECT_TRUE(ConfigTables().modelConfigMap.Initialize(RoleTest::File(
            {Row(kModel, "\"rootModel\":\"role_501.prefab\""), Row(kSlowModel, "\"rootModel\":\"slow_model.prefab\""),
             Row(kNoModel, "\"rootModel\":\"missing.prefab\""),
             Row(kOneSkinModel, "\"rootModel\":\"role_504.prefab\"")})));
        EXPECT_TRUE(ConfigTables().skillConfigMap.Initialize(RoleTest::File(
            {Row(kCastSkill, "\"cast_action\":[\"Attack\"],\"cast_effect\":\"fx_cast.prefab\""),
             Row(kBulletSkill, "\"cast_action\":[\"Attack\"],\"cast_effect\":\"fx_cast.prefab\",\"bullet\":1,"
                               "\"cast_animation\":300,\"cast_leadtime\":200"),
             Row(kLongSkill, "\"cast_action\":[\"Attack\"],\"cast_effect\":\"fx_long.prefab\"")})));
        for (int i = 0; i < 3; ++i) {
            // The renderer is added because portraits write their colours into a property block,
            // and the portrait test reads them back from the renderer beside the skeleton.
            Engine::GameObject* model = Model("role_501");
            model->transform()->Find("mesh")->gameObject()->AddComponent<Engine::SpriteRenderer>();
            Park(model);
        }
        Park(Engine::GameObject::Create("fx_cast"));
    }
    ~RoleManagerViewTest() override {
        // Dispose goes first so that the manager has stopped listening before the objects it shows
        // are destroyed.
        roles().Dispose();
        // The loop walks a copy of the root list, so destroying roots cannot disturb the
        // iteration.
        for (Engine::GameObject* root : std::vector<Engine::GameObject*>(Engine::RootObjectsOfCurrentWorld()))
            Engine::Object::Destroy(root);
        // Long frames let pending destructions and timed work run out while the config rows are
        // still loaded. The tables outlive the fixture, so they are emptied last to keep these
        // rows from later tests.
        world.Frames(12, 1.0f);
        (void)ConfigTables().modelConfigMap.Initialize("{\n}\n");
        (void)ConfigTables().skillConfigMap.Initialize("{\n}\n");
    }
    static RoleManager& roles() { return *RoleManager::Instance(); }
    // A role shown with model kModel at size 1.5.
    static std::shared_ptr<HeroPlayer> Shown(int64_t id, CampType camp, int32_t index, RoleType type,
                                             int32_t image = kModel) {
        std::shared_ptr<HeroPlayer> role = Role(id, camp, index, type);
        auto conf = std::make_shared<HeroConfig>();
        // The image picks the row of the model table; an id without a row, such as 999, gives a
        // role whose model cannot be found.
        conf->image = image;
        // Given in thousandths: 1500 becomes a scale of 1.5 on the holder.
        conf->mode_size = 1500;
        role->conf = conf;
        role->set_position(LVector3(2, 0, 3));
        // Facing +X rather than the default +Z, so a view that ignored the role's direction would
        // be noticed.
        role->set_forward(LVector3(1, 0, 0));
        return role;
    }
    // Goes through the event instead of calling the manager, so the subscription is tested as
    // well. The std::any must hold exactly a shared_ptr to HeroPlayer, since any_cast does not
    // convert between types.
    static void Created(const std::shared_ptr<HeroPlayer>& role) {
        EventManager::Notify(B_EventType::BATTLE_NEW_ROLE, std::any(role));
    }
    static void Died(const std::shared_ptr<HeroPlayer>& role) {
        EventManager::Notify(B_EventType::BATTLE_ONDIED, std::any(role));
    }
    // Counts root objects by exact name, leaving out those already destroyed. A view's holder
    // bears the prefab's file name, "role_501.prefab", while the model inside it is "role_501", so
    // the two are never mixed up.
    static size_t Named(const std::string& name) {
        size_t n = 0;
        for (Engine::GameObject* root : Engine::RootObjectsOfCurrentWorld())
            if (root->name() == name && !root->isDestroyed()) ++n;
        return n;
    }
    // A portrait page: a camera with "roleRoot" and a raw image.
    static Engine::GameObject* Page(std::shared_ptr<Engine::RenderTexture> texture = nullptr) {
        // With no texture passed the camera starts without one and the manager has to supply it; a
        // texture passed in must survive. The "roleRoot" node under the camera is where the
        // portrait's holder is placed.
        Engine::GameObject* page = Engine::GameObject::Create("page");
        Engine::GameObject* camera = Child(page->transform(), "camera");
        camera->AddComponent<Engine::Camera>()->targetTexture = std::move(texture);
        Child(camera->transform(), "roleRoot");
        Child(page->transform(), "image")->AddComponent<Engine::RawImage>();
        return page;
    }
    static Engine::Camera* CameraOf(Engine::GameObject* page) { return page->GetComponentInChildren<Engine::Camera>(); }
    static Engine::RawImage* ImageOf(Engine::GameObject* page) {
        return page->GetComponentInChildren<Engine::RawImage>();
    }

};

TEST_F(RoleManagerViewTest, EveryAnnouncedRoleGetsTheViewOfItsType) {
    roles().Init({});
    struct Case {
        RoleType type;
        const char* view;  // null: none
    };
    const Case cases[] = {{RoleType::HERO, "PlayerControl"},
                          {RoleType::SUMMON, "PlayerControl"},
                          {RoleType::PET, "PetControl"},
                          {RoleType::Ghost, "GhostControl"},
                          {RoleType::UNKNOWN, nullptr}};
    int64_t id = 1;
    for (const Case& c : cases) {
        // Slot 6 lies beyond the six slots of a team (0 to 5), and the view is made regardless.
        std::shared_ptr<HeroPlayer> role = Shown(id, CampType::Atk, 6, c.type);
        Created(role);
        RoleControl* view = roles().GetRoleEntity(*role);
        if (!c.view) {
            EXPECT_EQ(view, nullptr);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "role type 0 has no view"));
            continue;
        }
        ASSERT_TRUE(view) << c.view;
        // Hero and summon share the last branch, since both are shown by a PlayerControl.
        const bool kind = c.type == RoleType::PET     ? dynamic_cast<PetControl*>(view) != nullptr
                          : c.type == RoleType::Ghost ? dynamic_cast<GhostControl*>(view) != nullptr
                                                      : dynamic_cast<PlayerControl*>(view) != nullptr;
        EXPECT_TRUE(kind) << c.view;
        EXPECT_TRUE(view->forBattle);
        EXPECT_EQ(view->player, role);
        Engine::Transform* holder = view->transform();
        EXPECT_EQ(holder->gameObject()->name(), "role_501.prefab");
        ExpectNear(holder->localScale(), {1.5f, 1.5f, 1.5f}, 1e-5f);
        ExpectNear(holder->position(), {2, 0, 3}, 1e-5f);
        // Turning the local +Z axis by the holder's rotation gives its facing, which must equal
        // the role's (1, 0, 0).
        const Vector3 forward = holder->rotation() * Vector3{0, 0, 1};
        EXPECT_NEAR(forward.x, 1, 1e-5f);
        EXPECT_NEAR(forward.z, 0, 1e-5f);
        ASSERT_EQ(holder->childCount(), 1);
        EXPECT_EQ(holder->GetChild(0)->gameObject()->name(), "role_501");
        EXPECT_EQ(roles().GetEntity(*role), holder);
        ++id;
    }
    // One for each type that has a view; the unknown type left no entry behind.
    EXPECT_EQ(roles().entitys.size(), 4u);
}

TEST_F(RoleManagerViewTest, InitListensOnceHoweverOftenItRuns) {
    roles().Init(Levels({10}, 1));
    roles().Init(Levels({20}, 2));
    roles().Init(Levels({30}, 1));  // refused, and still no second listener
    Created(Shown(5, CampType::Atk, 0, RoleType::HERO));
    // A second listener would have answered the one event too and made a second holder.
    EXPECT_EQ(Named("role_501.prefab"), 1u);
    // Once disposed it hears nothing; a new Init listens again.
    roles().Dispose();
    Created(Shown(6, CampType::Atk, 1, RoleType::HERO));
    // Still 1: the view made before Dispose remains in the scene, and role 6 added none.
    EXPECT_EQ(Named("role_501.prefab"), 1u);
    roles().Init({});
    Created(Shown(7, CampType::Atk, 2, RoleType::HERO));
    EXPECT_EQ(Named("role_501.prefab"), 2u);
}

TEST_F(RoleManagerViewTest, AModelThatCannotBeHadMakesNoViewAndTheBattleGoesOn) {
    roles().Init({});
    Created(Shown(1, CampType::Atk, 0, RoleType::HERO, kNoModel));  // no such asset
    Created(Shown(2, CampType::Atk, 1, RoleType::HERO, 999));       // no model row
    std::shared_ptr<HeroPlayer> bare = Role(3, CampType::Atk, 5);  // no config row
    Created(bare);
    // A sound role after three failures shows that a failed view does not stop later events from
    // being handled.
    Created(Shown(4, CampType::Atk, 2, RoleType::HERO));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "model \"missing.prefab\" did not load"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no root model for model 999"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "without its config row"));
    EXPECT_EQ(Named("missing.prefab"), 0u);
    EXPECT_EQ(roles().entitys.size(), 1u);
    // Views are found by the role's id, not by the object: this is a newly built role that merely
    // shares id 4.
    EXPECT_TRUE(roles().GetRoleEntity(*Role(4)));
    // The slot is taken all the same.
    EXPECT_EQ(roles().CurrTeam[0]->Id, 1);
}

TEST_F(RoleManagerViewTest, TeamsTrackTheirSlotsAndDeathsGoToTheIdleBattleOrTheStage) {
    roles().Init({});
    auto hostile = Shown(21, CampType::Def, 2, RoleType::HERO);
    auto ally = Shown(11, CampType::Atk, 0, RoleType::HERO);
    auto ghost = Shown(31, CampType::Neutral, 1, RoleType::Ghost);
    auto pet = Shown(22, CampType::Def, 3, RoleType::PET);
    auto summon = Shown(23, CampType::Def, 8, RoleType::SUMMON);
    // One role of each kind is announced, and slots are filled per camp: attackers in CurrTeam,
    // defenders in CurrHostileTeam and neutrals in CurrNeutralTeam.
    for (const auto& r : {hostile, ally, ghost, pet, summon}) Created(r);
    EXPECT_EQ(roles().CurrHostileTeam[2], hostile);
    EXPECT_EQ(roles().CurrTeam[0], ally);
    EXPECT_EQ(roles().CurrNeutralTeam[1], ghost);
    EXPECT_EQ(roles().CurrHostileTeam[3], nullptr);  // only heroes and ghosts take slots

    // The idle battle (not started here): every hostile death asks it for a monster in the dead
    // role's slot, the ally's does not.
    BattleManager::Instance()->InDungeon = false;
    for (const auto& r : {hostile, pet, summon, ally}) Died(r);
    // Counts the requests that reached the idle battle and found none running; the tests compare
    // the count to see whether a death was passed on.
    auto idleCalls = [&] {
        size_t n = 0;
        for (const auto& e : log.entries()) n += e.message.find("no idle battle for slot") != std::string::npos;
        return n;
    };
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no idle battle for slot 2"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no idle battle for slot 3"));
    // The summon's slot 8 is refused with a different message, so it does not count among the two
    // idle calls. The pet's slot 3 does, although a pet never occupied it.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CreateMonster Error Index:8"));
    EXPECT_EQ(idleCalls(), 2u);
    EXPECT_EQ(roles().CurrHostileTeam[2], nullptr);
    EXPECT_EQ(roles().CurrTeam[0], nullptr);

    // A stage battle reports nothing to the idle battle; a slot holding another role keeps it.
    BattleManager::Instance()->InDungeon = true;
    auto other = Shown(24, CampType::Def, 4, RoleType::HERO);
    Created(other);
    // Role 25 dies naming slot 4, which role 24 holds. The slot is cleared just when the dead role
    // is the one in it, so 24 stays.
    Died(Shown(25, CampType::Def, 4, RoleType::HERO));
    EXPECT_EQ(roles().CurrHostileTeam[4], other);
    EXPECT_EQ(idleCalls(), 2u);

    // A wrong payload is logged.
    EventManager::Notify(B_EventType::BATTLE_ONDIED, std::any(5));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnRoleDead: the payload is not a role"));

    roles().ClearBattleRoles();
    EXPECT_EQ(roles().CurrHostileTeam[4], nullptr);
    EXPECT_EQ(roles().CurrNeutralTeam[1], nullptr);
    EXPECT_TRUE(roles().entitys.empty());
}

TEST_F(RoleManagerViewTest, ViewsForTheFormationArriveAtTheEndOfTheFrame) {
    RoleControl* made = nullptr;
    // The callback receives the view once it is ready, so nothing may be expected of it before a
    // frame has run. The last argument ends up as the view's forBattle flag.
    roles().CreateEntityAsync(Shown(1, CampType::Atk, 0, RoleType::HERO), [&](RoleControl* v) { made = v; }, false);
    EXPECT_EQ(made, nullptr);
    world.Tick();
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->forBattle);
    EXPECT_EQ(roles().entitys.at(1).Get(), made);
    ExpectNear(made->transform()->localScale(), {1.5f, 1.5f, 1.5f}, 1e-5f);
}

TEST_F(RoleManagerViewTest, PortraitTexturesDoubleWithQualityUpTo2048Pixels) {
    struct Case {
        int32_t quality;
        int side;
    };
    // The side is 256 doubled once per quality step, with quality held between 0 and 3: 2 gives
    // 256 * 4 = 1024, 7 counts as 3 and gives 2048, and -2 counts as 0 and gives 256.
    for (const Case c : {Case{0, 256}, Case{2, 1024}, Case{3, 2048}, Case{7, 2048}, Case{-2, 256}}) {
        Engine::GameObject* page = Page();
        roles().CreateHeroEntity(kModel, nullptr, {}, page, c.quality, true, false);
        ASSERT_TRUE(CameraOf(page)->targetTexture) << c.quality;
        EXPECT_EQ(CameraOf(page)->targetTexture->width(), c.side) << c.quality;
        EXPECT_EQ(CameraOf(page)->targetTexture->height(), c.side) << c.quality;
        EXPECT_TRUE(CameraOf(page)->GetComponent<CameraOrthographicSize>());
    }
    // A camera that has a texture keeps it.
    auto own = Engine::RenderTexture::GetTemporary(64, 64);
    Engine::GameObject* page = Page(own);
    // Quality 2 would ask for 1024 pixels, but the camera's own 64 pixel texture stays and the
    // image shows that same one.
    roles().CreateHeroEntity(kModel, nullptr, {}, page, 2, true, false);
    EXPECT_EQ(CameraOf(page)->targetTexture, own);
    EXPECT_EQ(ImageOf(page)->texture(), own);
}

TEST_F(RoleManagerViewTest, APortraitShowsTheModelParkedAsideForItsFirstFrame) {
    Engine::GameObject* page = Page();
    Engine::GameObject* holder = roles().CreateHeroEntity(kModel, nullptr, {}, page, 0, false, false);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->name(), "role_501.prefab");
    EXPECT_EQ(holder->transform()->parent(), CameraOf(page)->transform()->Find("roleRoot"));
    // The holder is turned half round, so its local +Z points along -Z of its parent.
    const Vector3 back = holder->transform()->localRotation() * Vector3{0, 0, 1};
    EXPECT_NEAR(back.z, -1, 1e-5f);
    // The image stays off until the model is in place, though its texture is already the camera's.
    EXPECT_FALSE(ImageOf(page)->enabled());
    EXPECT_EQ(ImageOf(page)->texture(), CameraOf(page)->targetTexture);

    std::vector<float> x;
    for (int i = 0; i < 4; ++i) {
        world.Tick();
        // Samples the model's offset after each frame, skipping frames in which it has not
        // arrived. Four samples from four frames therefore also prove that it came in the first
        // one.
        if (holder->transform()->childCount() > 0) x.push_back(holder->transform()->GetChild(0)->localPosition().x);
    }
    // Arrived in the first frame, parked aside until the next one's end.
    EXPECT_EQ(x, (std::vector<float>{-10000, 0, 0, 0}));
    Engine::Transform* model = holder->transform()->GetChild(0);
    EXPECT_EQ(model->localScale(), (Vector3{65, 65, 65}));
    EXPECT_TRUE(ImageOf(page)->enabled());
    auto* sk = model->GetComponentInChildren<Engine::SkeletonAnimation>();
    EXPECT_EQ(sk->AnimationName(), "Idle");
    Engine::MaterialPropertyBlock block;
    sk->GetComponent<Engine::Renderer>()->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_Color"), (Engine::MaterialPropertyBlock::Rgba{1, 1, 1, 1}));
    // A colour of all zeros might also be read when nothing was set, so its presence is checked
    // separately.
    EXPECT_TRUE(block.HasColor("_TestColor"));
    EXPECT_EQ(block.GetColor("_TestColor"), (Engine::MaterialPropertyBlock::Rgba{0, 0, 0, 0}));

    // Removing it gives the model back and destroys the holder; the texture stays the camera's.
    const auto texture = CameraOf(page)->targetTexture;
    roles().DestroyHeroEntity(holder);
    world.Tick();
    EXPECT_TRUE(Pool().IsExist("role_501"));
    EXPECT_EQ(Named("role_501.prefab"), 0u);
    EXPECT_EQ(CameraOf(page)->targetTexture, texture);
}

TEST_F(RoleManagerViewTest, APortraitWhoseHolderGoesFirstGivesALateModelBack) {
    Engine::GameObject* page = Page();
    Engine::GameObject* holder = roles().CreateHeroEntity(kSlowModel, nullptr, {}, page, 0, true, false);
    // Destroyed straight after the request, while the model is still loading, so the model arrives
    // with nowhere to go.
    Engine::Object::Destroy(holder);
    world.Frames(20);
    // The model was loaded after all and went back: the spare and it wait in the pool.
    PrefabItem* entry = Pool().Find("slow_model");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->UsedCount, 0);
    EXPECT_EQ(entry->CacheCount(), 2);
    EXPECT_EQ(Named("slow_model"), 0u);
    // The image is turned on when the model is shown, which never happened here.
    EXPECT_FALSE(ImageOf(page)->enabled());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RoleManagerViewTest, PlayAnimFallsBackToIdleAndKeepsOneIdleRestartPerState) {
    EXPECT_EQ(roles().PlayAnim(nullptr, "Attack", false, false), nullptr);
    EXPECT_EQ(roles().PlayAnim(Engine::GameObject::Create("bare"), "Attack", false, false), nullptr);
    Engine::GameObject* model = Model("shown");
    model->SetActive(true);
    // The model has no "Dance", so the looping "Idle" is played in its place.
    Engine::SkeletonAnimation* sk = roles().PlayAnim(model, "Dance", false, false);
    ASSERT_TRUE(sk);
    EXPECT_EQ(sk->AnimationName(), "Idle");
    EXPECT_TRUE(sk->animationState()->GetCurrent(0)->loop());

    // With the last argument true each call asks for a return to "Idle" when the attack ends.
    // Three calls must still leave one listener on Complete, or the restart would run several
    // times.
    for (int i = 0; i < 3; ++i) roles().PlayAnim(model, "Attack", false, true);
    EXPECT_EQ(sk->animationState()->Complete.listenerCount(), 1);
    EXPECT_EQ(sk->AnimationName(), "Attack");
    // 40 frames are about 0.67 s. The listener that brought back "Idle" stays attached afterwards,
    // ready for the next attack.
    world.Frames(40);  // past the 0.5 s attack
    EXPECT_EQ(sk->AnimationName(), "Idle");
    EXPECT_TRUE(sk->animationState()->GetCurrent(0)->loop());
    EXPECT_EQ(sk->animationState()->Complete.listenerCount(), 1);
}

TEST_F(RoleManagerViewTest, ASkillPreviewPlaysItsCastAndPlacesItsEffect) {
    Engine::GameObject* holder = Engine::GameObject::Create("holder");
    Engine::GameObject* model = Model("shown");
    model->transform()->SetParent(holder->transform());
    // Moved off the origin so that the effect's position proves it follows the model's "center"
    // and not the holder, which stays at zero.
    model->transform()->SetLocalPosition({4, 0, 0});
    model->SetActive(true);
    roles().PlaySkillAnim(holder, kCastSkill, false);
    auto* sk = model->GetComponentInChildren<Engine::SkeletonAnimation>();
    EXPECT_EQ(sk->AnimationName(), "Attack");
    world.Frames(3);
    Entity* shown = roles().playSkillEffect.Get();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(dynamic_cast<BattleEffect*>(shown));
    EXPECT_EQ(shown->gameObject()->name(), "fx_cast.prefab");
    EXPECT_EQ(shown->transform()->parent(), model->transform()->Find("center"));
    EXPECT_EQ(shown->transform()->position(), (Vector3{4, 0, 0}));
    ASSERT_EQ(shown->transform()->childCount(), 1);
    EXPECT_TRUE(shown->transform()->GetChild(0)->gameObject()->activeSelf());

    // A bullet skill waits its cast and lead time, then starts at the "Weapon10" bone.
    Park(Engine::GameObject::Create("fx_cast"));
    roles().PlaySkillAnim(holder, kBulletSkill, false);
    world.Frames(20);  // a third of a second: not yet
    // Also shows that the first preview's effect is no longer the one held: the handle stays empty
    // until the bullet appears.
    EXPECT_FALSE(roles().playSkillEffect.Get());
    // 40 frames in all, about 0.67 s, which is past the 0.5 s of cast and lead time.
    world.Frames(20);
    Entity* bullet = roles().playSkillEffect.Get();
    ASSERT_TRUE(bullet);
    Engine::Bone* bone = sk->skeleton()->FindBone("Weapon10");
    // The bone's place is worked out from the skeleton's current pose and the transform of its
    // object, then compared in x and y.
    const Vector3 at = bone->GetWorldPosition(*sk->transform());
    const Vector3 got = bullet->transform()->position();
    EXPECT_NEAR(got.x, at.x, 1e-4f);
    EXPECT_NEAR(got.y, at.y, 1e-4f);

    // Without a holder nothing happens; a skill without a row is logged.
    roles().PlaySkillAnim(nullptr, kCastSkill, false);
    roles().PlaySkillAnim(holder, 1, false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no skill row 1"));
}

TEST_F(RoleManagerViewTest, EnablingAModelTurnsOnEveryBehaviourAndTheFlickerColourIsSet) {
    Engine::GameObject* model = Model("shown");
    // The model has not been activated in this test, so the search must include inactive objects.
    auto* sk = model->GetComponentInChildren<Engine::SkeletonAnimation>(true);
    auto* renderer = sk->gameObject()->AddComponent<Engine::SpriteRenderer>();
    sk->SetEnabled(false);
    renderer->SetEnabled(false);
    roles().EnableModelComponents(model);
    EXPECT_TRUE(sk->enabled());
    EXPECT_TRUE(renderer->enabled());
    roles().SkFlicker(sk, Engine::Color{1, 0, 0, 0.5f});
    Engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_TestColor"), (Engine::MaterialPropertyBlock::Rgba{1, 0, 0, 0.5f}));
    // Both methods accept null and do nothing.
    roles().EnableModelComponents(nullptr);
    roles().SkFlicker(nullptr, Engine::Color{});
}

// A portrait's model wears "skin_weapon_2" when its skeleton has two skins or more; a skeleton
// of one skin keeps it.
TEST_F(RoleManagerViewTest, APortraitWearsTheWeaponSkinOnlyWhenTheSkeletonHasSeveral) {
    // Parked here and not in the fixture, as no other test needs a skeleton with a single skin.
    Park(Model("role_504", AnimTests::Read(R"({"bones": [{"name": "root"}], "skins": [{"name": "only"}],
                                                "animations": [{"name": "Idle", "duration": 1}]})")));
    struct Case {
        int32_t model;
        std::string skin;  // worn afterwards; empty: none set
    };
    for (const Case& c : {Case{kModel, "skin_weapon_2"}, Case{kOneSkinModel, ""}}) {
        SCOPED_TRACE(c.model);
        Engine::GameObject* page = Page();
        Engine::GameObject* holder = roles().CreateHeroEntity(c.model, nullptr, {}, page, 0, true, false);
        world.Frames(3);
        ASSERT_EQ(holder->transform()->childCount(), 1);
        auto* sk = holder->GetComponentInChildren<Engine::SkeletonAnimation>();
        ASSERT_TRUE(sk && sk->skeleton());
        // A null skin means that none was set explicitly.
        const Engine::Skin* worn = sk->skeleton()->skin();
        EXPECT_EQ(worn ? worn->name : "", c.skin);
        roles().DestroyHeroEntity(holder);
        world.Tick();
    }
}

// Removing a portrait removes the entities under its model's "center" (their children go back to
// the pool) before the model itself goes back; other objects there stay with the model.
TEST_F(RoleManagerViewTest, RemovingAPortraitRemovesTheEntitiesUnderItsCentre) {
    Engine::GameObject* page = Page();
    Engine::GameObject* holder = roles().CreateHeroEntity(kModel, nullptr, {}, page, 0, true, false);
    world.Frames(3);
    ASSERT_EQ(holder->transform()->childCount(), 1);
    Engine::Transform* model = holder->transform()->GetChild(0);
    Engine::Transform* center = model->Find("center");
    // Handles rather than pointers: after the frame some of these objects are gone, and a handle
    // then yields null where a pointer would dangle.
    std::vector<Engine::Handle<Engine::GameObject>> effects;
    for (const char* name : {"aura", "halo_fx"}) {
        Engine::GameObject* fx = Child(center, name);
        // This component is what marks the object as an entity to be removed; "plain" below has
        // none and so stays.
        fx->AddComponent<BattleEffect>();
        Child(fx->transform(), std::string(name) + "_part");
        effects.emplace_back(fx);
    }
    const Engine::Handle<Engine::GameObject> plain = Child(center, "plain");
    const Engine::Handle<Engine::GameObject> modelObject = model->gameObject();
    roles().DestroyHeroEntity(holder);
    world.Tick();
    // The entity objects themselves are destroyed, while the parts under them return to the pool
    // under their own names.
    for (const auto& fx : effects) EXPECT_FALSE(fx.Get());
    EXPECT_TRUE(Pool().IsExist("aura_part"));
    EXPECT_TRUE(Pool().IsExist("halo_fx_part"));
    ASSERT_TRUE(plain.Get() && modelObject.Get());
    EXPECT_EQ(plain.Get()->transform()->parent(), modelObject.Get()->transform()->Find("center"));
    EXPECT_TRUE(Pool().IsExist("role_501"));
    EXPECT_EQ(Named("role_501.prefab"), 0u);
}

// The preview's effect is measured once placed and goes L + 0.2 s later (L = 1 s here), its
// parts back to the pool.
TEST_F(RoleManagerViewTest, ASkillPreviewsEffectGoesItsLengthAndAFifthOfASecondLater) {
    Engine::GameObject* fx = Engine::GameObject::Create("fx_long");
    fx->SetActive(false);
    auto* ps = Child(fx->transform(), "sparks")->AddComponent<Engine::ParticleSystem>();
    ps->main.duration = 1;
    // A lifetime shorter than the duration: the effect is due at 1 + 0.2 = 1.2 s, so the 0.5 s is
    // not added on top.
    ps->main.startLifetimeMultiplier = 0.5f;
    Park(fx);
    Engine::GameObject* holder = Engine::GameObject::Create("holder");
    Engine::GameObject* model = Model("shown");
    model->transform()->SetParent(holder->transform());
    model->SetActive(true);
    roles().PlaySkillAnim(holder, kLongSkill, false);
    int frames = 0;
    // Waits for the effect to appear, for at most five frames, so that the timing below starts
    // from its arrival and not from the call.
    while (!roles().playSkillEffect.Get() && frames < 5) {
        world.Tick();
        ++frames;
    }
    const Engine::Handle<Engine::GameObject> shown = roles().playSkillEffect.Get()->gameObject();
    ASSERT_TRUE(shown.Get());
    // 1.2 s is 72 frames, so the two checks, at 70 and 74 frames, enclose the moment of removal.
    world.Frames(70);  // 1.17 s
    EXPECT_TRUE(shown.Get());
    world.Frames(4);  // 1.23 s
    EXPECT_FALSE(shown.Get());
    EXPECT_FALSE(roles().playSkillEffect.Get());
    EXPECT_TRUE(Pool().IsExist("fx_long"));
}

}  // namespace
}  // namespace Corvane
