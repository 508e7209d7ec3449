/*
 * Drives the formation screen from opening to clearing and checks which hero stands in which slot,
 * where its view is and what Lua was told. Heroes come from the roster and the saved teams, and
 * are then edited by direct calls or by simulated presses and drags. Slot ids change at once while
 * views arrive frames later, so a test steps the world before it touches a new view. Got() hands
 * over the recorded Lua calls and empties the record, so it is called once beforehand to drop what
 * the opening reported.
 */
#include <gtest/gtest.h>

#include "battle_view/h32arrFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {
namespace {

using namespace ArrTest;  // NOLINT: the fixture's builders
using Engine::LogLevel;

class ArrayArmyManagerTest : public FormationFixture {
protected:
    // Heroes 11..15 saved in slots 0..4 of team 0 of a one-team set-up, opened.
    void FiveHeroes(FixedIds fixed = {}) {
        // 16 and 17 are owned but not saved in a slot, which leaves them free for tests that add
        // or replace someone.
        Heroes({11, 12, 13, 14, 15, 16, 17});
        // Has to come before Open, which places the heroes from the saved team.
        Saved(kOneTeam, 0, {11, 12, 13, 14, 15});
        Open(kOneTeam, nullptr, 0, std::move(fixed));
    }
    // An enemy team: role `id` of config 2001 at level `level` in slot `slot`.
    static TeamData Enemy(int64_t id, int32_t level, int32_t slot, int32_t quality = 0) {
        TeamData team;
        RoleBaseData role = Record(id, kHeroCid, level);
        // Shows up again in the enemy team's qs at the role's slot.
        role.HGradeClass = quality;
        team.AddRole(role);
        // The role and its slot are separate entries of the team, linked by the id.
        team.AddPos(slot, id);
        return team;
    }
};

TEST_F(ArrayArmyManagerTest, OpeningPlacesTheSavedHeroesAndTheEnemyFacingEachOther) {
    Heroes({11, 12});
    // A 0 keeps slot 0 empty, so 11 stands in slot 1.
    Saved(kThreeTeams, 0, {0, 11});
    Saved(kThreeTeams, 1, {12});
    const std::vector<TeamData> teams{Enemy(51, 3, 2, 4), Enemy(52, 1, 0)};
    // Both enemy teams are handed over in team order, and the 1 picks the team shown first.
    formation().OpenArray(true, kThreeTeams, &teams, 1, nullptr, {});
    // The roles are set at once, the views arrive a frame later.
    EXPECT_EQ(IdAt(1, 0), 11);
    EXPECT_EQ(View(1, 0), nullptr);
    Step(3);
    RoleControl* hero = View(1, 0);
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->forBattle);
    MapTest::ExpectNear(hero->transform()->position(), LeftPoint(1));
    // Turning the forward axis (0, 0, 1) by the view's rotation gives the way it faces: +x for the
    // heroes, -x for the enemies.
    MapTest::ExpectNear(hero->transform()->rotation() * Vector3{0, 0, 1}, {1, 0, 0});
    RoleControl* enemy = formation().defCore[0]->heroList[2].playerCtrl.Get();
    ASSERT_TRUE(enemy);
    MapTest::ExpectNear(enemy->transform()->position(), RightPoint(2));
    MapTest::ExpectNear(enemy->transform()->rotation() * Vector3{0, 0, 1}, {-1, 0, 0});
    // The enemy of quality 4 stands in slot 2, so the 4 is at index 2.
    EXPECT_EQ(formation().defCore[0]->qs, (std::array<int32_t, 6>{0, 0, 4, 0, 0, 0}));
    // Team 1 is shown: only its views are active.
    EXPECT_FALSE(hero->gameObject()->activeSelf());
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
    EXPECT_TRUE(View(0, 1)->gameObject()->activeSelf());
    EXPECT_EQ(formation().AtkPlayers()[0]->Id, 12);
    EXPECT_EQ(formation().DefPlayers()[0]->Id, 52);

    formation().SetHeroIndex(0);
    EXPECT_TRUE(hero->gameObject()->activeSelf());
    EXPECT_TRUE(enemy->gameObject()->activeSelf());
    EXPECT_FALSE(View(0, 1)->gameObject()->activeSelf());
    // Every team of the type, six entries each; the third team is empty.
    const auto all = formation().AllAtkPlayers();
    // Three teams of six make 18, and a hero's place is team * 6 + slot: 11 is at 0 * 6 + 1 = 1
    // and 12 at 1 * 6 + 0 = 6.
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all[1]->Id, 11);
    EXPECT_EQ(all[6]->Id, 12);
    EXPECT_FALSE(formation().IsCompleteFormation());
    formation().CreatePlayerToArray(11, 2);  // 11 is in team 0: nothing
    EXPECT_FALSE(formation().IsCompleteFormation());
    Heroes({13});
    formation().CreatePlayerToArray(13, 2);
    // One hero in each team is enough to be complete; the other slots may stay empty.
    EXPECT_TRUE(formation().IsCompleteFormation());
    // The roster reads the same slots.
    EXPECT_EQ(RoleManager::Instance()->IsUpArray(13), 2);
    EXPECT_EQ(formation().SlotPlayer(2, 0)->Id, 13);
}

TEST_F(ArrayArmyManagerTest, ASixthHeroIsRefusedWhileTheDeviceSlotStillFills) {
    FiveHeroes();
    Got();
    formation().RegistHaloChange(lua.GetFunction("haloChange"));
    // -1 stands for the team being shown.
    formation().CreatePlayerToArray(16, -1);
    // Heroes use slots 0 to 4 and slot 5 is kept for the device, so five heroes fill the team
    // although a 0 is left.
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 13, 14, 15, 0}));
    formation().CreateDeviceToArray(16, -1);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(Got(), (std::vector<std::string>{"haloChange", "haloChange"}));  // every edit tells Lua
    Step(2);
    MapTest::ExpectNear(View(5)->transform()->position(), LeftPoint(5));
    // The same device stays; another replaces it; 0 empties the slot.
    RoleControl* device = View(5);
    // Unlike CreatePlayerToArray, which takes out a hero already in the team, asking for the same
    // device again changes nothing.
    formation().CreateDeviceToArray(16, -1);
    EXPECT_EQ(View(5), device);
    formation().CreateDeviceToArray(17, -1);
    EXPECT_EQ(IdAt(5), 17);
    Step(2);
    // Read again after the views have arrived, to show that the exchange of devices leaves the
    // slot's id alone.
    EXPECT_EQ(IdAt(5), 17);
    formation().CreateDeviceToArray(0, -1);
    EXPECT_EQ(IdAt(5), 0);
    // Removing a hero frees its slot for the sixth.
    formation().CreatePlayerToArray(13, -1);
    // The hero takes the first free slot, here the 2 that 13 has just left, and not the end of the
    // row.
    formation().CreatePlayerToArray(16, -1);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 16, 14, 15, 0}));
}

TEST_F(ArrayArmyManagerTest, AMoveUnderTheSquareRootOfTwoIsATapThatTakesTheHeroOut) {
    FiveHeroes();
    Got();
    Tap(LeftPoint(2));
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 0, 14, 15, 0}));
    EXPECT_EQ(Got(), (std::vector<std::string>{"heroChange 13"}));
    // The other heroes' boxes are on again after the tap.
    for (int32_t slot : {0, 1, 3, 4}) EXPECT_TRUE(View(slot)->GetComponentInChildren<Engine::BoxCollider>()->enabled());
    EXPECT_FALSE(core().IsDraging());

    // A move of more than that, ending on no slot, is a drag: the hero stays where it was.
    Drag(LeftPoint(3), {LeftPoint(3) + Vector3{1.5f, 0, 2.5f}});
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 0, 14, 15, 0}));
    EXPECT_TRUE(Got().empty());
    MapTest::ExpectNear(View(3)->transform()->position(), LeftPoint(3));
    // The part that follows the finger is a child of the view, so both the view and the child have
    // to be back in place.
    MapTest::ExpectNear(View(3)->GetComponentInChildren<ObjDrag>()->transform()->localPosition(), {0, 0, 0});
}

TEST_F(ArrayArmyManagerTest, AFixedHerosTapKeepsItAndStillTellsLuaAndClearKeepsFixedConfigIds) {
    // Fixed ids are unique ids for taps...
    FiveHeroes(std::vector<int64_t>{13});
    Got();
    Tap(LeftPoint(2));
    EXPECT_EQ(IdAt(2), 13);
    // Lua hears of the tap although the hero stays, so a heroChange call is no proof that the slot
    // was emptied.
    EXPECT_EQ(Got(), (std::vector<std::string>{"heroChange 13"}));
    // ...and config ids for Clear: 13 is not a config id, so Clear empties the team.
    formation().Clear(false);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 0, 0, 0, 0, 0}));
    // 11 and 12 share this config id, so one entry in the list protects both of them.
    formation().fixedAtkIds = std::vector<int64_t>{kHeroCid};
    // The place in the list is the slot, and the 0 leaves slot 1 empty.
    formation().CreatePlayersToArray({11, 0, 12});
    formation().Clear(true);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 0, 12, 0, 0, 0}));
}

TEST_F(ArrayArmyManagerTest, DroppingOnAnOccupiedSlotSwaps) {
    FiveHeroes();
    Got();
    RoleControl* first = View(0);
    RoleControl* third = View(2);
    // The first point takes the finger past the tap limit without touching a slot; the second is
    // over the occupied slot 2.
    Drag(LeftPoint(0), {LeftPoint(1) + Vector3{0, 0, 2.5f}, LeftPoint(2)});
    EXPECT_EQ(Ids(), (std::vector<int64_t>{13, 12, 11, 14, 15, 0}));
    // The two views trade places as they are; no new ones are made for the swap.
    EXPECT_EQ(View(2), first);
    EXPECT_EQ(View(0), third);
    MapTest::ExpectNear(first->transform()->position(), LeftPoint(2));
    MapTest::ExpectNear(third->transform()->position(), LeftPoint(0));
    EXPECT_EQ(formation().AtkPlayers()[0]->Id, 13);
    EXPECT_TRUE(Got().empty());
    EXPECT_EQ(core().LastSelectIndex, -1);
}

// The finger alone, as in the game: the UI root's touch node turns its presses and releases into
// scene presses, so a drag and a tap need nothing but pointer events.
TEST_F(ArrayArmyManagerTest, PointerEventsOnTheTouchNodeDragAndTapWithoutAnyOtherCall) {
    auto node = [](const char* name, Engine::GameObject* parent) {
        return Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
    };
    Engine::GameObject* uiRoot = node("uiroot_main", nullptr);
    Engine::GameObject* canvas = node("Canvas", uiRoot);
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::GraphicRaycaster>();
    for (const char* name : {"CenterPageNode", "BattleUINode", "Top"}) node(name, canvas);
    Engine::GameObject* touch = node("UI3DEventNode", canvas);
    auto* area = static_cast<Engine::RectTransform*>(touch->transform());
    // Anchors from 0 to 1 with no extra size stretch the node over the whole canvas, so a press
    // anywhere on the screen lands on it.
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    area->SetSizeDelta({0, 0});
    // The raycaster finds graphics, so without one the node would get no pointer events.
    touch->AddComponent<Engine::Graphic>();
    MapTest::Pool().RetrunToCache(uiRoot, "", false);
    XUIManager::Instance()->ChangeUIRoot("uiroot_main");
    ASSERT_NE(XUIManager::Instance()->battleUIRoot.Get(), nullptr);
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    FiveHeroes();
    EXPECT_FALSE(XUIManager::Instance()->battleRootObject.Get()->activeSelf());
    Got();

    RoleControl* first = View(0);
    RoleControl* third = View(2);
    Engine::Input::InjectPointerDown(Screen(LeftPoint(0)));
    // An injected press is handled in the next frame; the drag has not begun before this step.
    Step();
    EXPECT_TRUE(core().IsDraging());
    Move(LeftPoint(1) + Vector3{0, 0, 2.5f});
    Move(LeftPoint(2));
    // Releases wherever the last move left the pointer, which is over slot 2.
    Engine::Input::InjectPointerUp(Engine::Input::mousePosition());
    Step(2);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{13, 12, 11, 14, 15, 0}));
    EXPECT_EQ(View(2), first);
    EXPECT_EQ(View(0), third);
    EXPECT_FALSE(core().IsDraging());

    // Down and up at the same point make a tap, on hero 12, whom the swap left in slot 1.
    Engine::Input::InjectPointerDown(Screen(LeftPoint(1)));
    Step();
    Engine::Input::InjectPointerUp(Screen(LeftPoint(1)));
    Step(2);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{13, 0, 11, 14, 15, 0}));
    // The record was not emptied since before the drag, so this also shows that the swap told Lua
    // nothing.
    EXPECT_EQ(Got(), (std::vector<std::string>{"heroChange 12"}));
}

TEST_F(ArrayArmyManagerTest, HoveringAnEmptySlotThenReleasingElsewhereLandsThere) {
    FiveHeroes();
    formation().CreatePlayerToArray(14, -1);  // slot 3 empty
    // The finger crosses the empty slot 3 and lets go 4 units beyond it. An empty slot stays
    // chosen after the finger leaves, so 11 still lands there.
    Drag(LeftPoint(0), {LeftPoint(0) + Vector3{2, 0, 2}, LeftPoint(3), LeftPoint(3) + Vector3{0, 0, 4}});
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 12, 13, 11, 15, 0}));
    MapTest::ExpectNear(View(3)->transform()->position(), LeftPoint(3));
}

TEST_F(ArrayArmyManagerTest, HoveringAnOccupiedSlotAndLeavingItSnapsBack) {
    FiveHeroes();
    RoleControl* second = View(1);
    // Press, moves and release are separate calls here because the state in the middle of the drag
    // is checked.
    Press(LeftPoint(0));
    Move(LeftPoint(0) + Vector3{2, 0, 2});
    Move(LeftPoint(1));
    // The occupant shows where it would go.
    MapTest::ExpectNear(second->transform()->position(), LeftPoint(0));
    EXPECT_EQ(core().LastSelectIndex, 1);
    // Leaving an occupied slot drops the choice, unlike an empty one, so the release below changes
    // nothing.
    Move(LeftPoint(1) + Vector3{0, 0, 4});
    MapTest::ExpectNear(second->transform()->position(), LeftPoint(1));
    EXPECT_EQ(core().LastSelectIndex, -1);
    Release();
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 13, 14, 15, 0}));
    MapTest::ExpectNear(View(0)->transform()->position(), LeftPoint(0));
}

TEST_F(ArrayArmyManagerTest, AnEnemyPressedAndReleasedGivesDefClickItsConfigIdAndPaddedLevel) {
    Heroes({11});
    Saved(kOneTeam, 0, {11});
    const std::vector<TeamData> teams{Enemy(51, 7, 3)};
    Open(kOneTeam, &teams);
    Got();
    Tap(RightPoint(3));
    // The text is config id 2001 followed by level 7 padded to three digits, 007.
    EXPECT_EQ(Got(), (std::vector<std::string>{"defClick 2001007"}));
    // A press on the ground and a release: nothing.
    Tap({0, 0, 0});
    EXPECT_TRUE(Got().empty());
    // A second opening binds the press once: one ClearArray leaves no press behind.
    Open(kOneTeam, &teams);
    // Had the second opening bound the press again, one ClearArray would leave a binding behind
    // and the tap would still report.
    formation().ClearArray();
    Tap(RightPoint(3));
    EXPECT_TRUE(Got().empty());
}

TEST_F(ArrayArmyManagerTest, TheTrialMapTakesNoTouch) {
    FiveHeroes();
    formation().ClearArray();
    Open(ArrayArmyManager::kTryPlayType);
    BattleMapManager& map = *BattleMapManager::Instance();
    ASSERT_TRUE(map.mapObj.Get());
    EXPECT_EQ(map.mapObj.Get()->name(), "scene_2d_motel_left");
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 0, 0, 0, 0, 0}));
    // The press is sent straight to the scene event, so an empty result does not hinge on where
    // the pointer is.
    EventManager::Notify(B_EventType::SCENE_PRESS, true);
    EventManager::Notify(B_EventType::SCENE_PRESS, false);
    EXPECT_TRUE(Got().empty());
    EXPECT_FALSE(formation().currDrag.Get());
}

TEST_F(ArrayArmyManagerTest, SwapTeamTakesAOneBasedOrderAndRefusesAnyOther) {
    Heroes({11, 12, 13});
    Saved(kThreeTeams, 0, {11});
    Saved(kThreeTeams, 1, {12});
    Saved(kThreeTeams, 2, {13});
    Open(kThreeTeams);
    // Entry i names, counting from 1, the old team that becomes team i: new team 0 is the old
    // second (12), team 1 the old third (13) and team 2 the old first (11).
    formation().SwapTeam({2, 3, 1});
    EXPECT_EQ(IdAt(0, 0), 12);
    EXPECT_EQ(IdAt(0, 1), 13);
    EXPECT_EQ(IdAt(0, 2), 11);
    // Each team's own index has to follow its new place.
    for (int32_t t = 0; t < 3; ++t) EXPECT_EQ(formation().heroCore[size_t(t)]->mIndex, t);
    EXPECT_TRUE(View(0, 0)->gameObject()->activeSelf());  // the new team 0 is shown
    EXPECT_FALSE(View(0, 2)->gameObject()->activeSelf());

    // In turn: too short, a repeated number, counted from 0, a number past 3, too long, and empty.
    const std::vector<std::vector<int32_t>> bad{{1, 2}, {1, 1, 2}, {0, 1, 2}, {2, 3, 4}, {1, 2, 3, 4}, {}};
    log.Clear();
    for (const auto& order : bad) formation().SwapTeam(order);
    // The log was emptied before the loop, so the count means one error for each refused order.
    EXPECT_EQ(log.Count(LogLevel::Error), bad.size());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SwapTeam: [1, 1, 2] is not an order"));
    EXPECT_EQ(IdAt(0, 0), 12);
    EXPECT_EQ(IdAt(0, 1), 13);
}

TEST_F(ArrayArmyManagerTest, AViewArrivingForASlotThatNoLongerHoldsItsRoleGoesBackToThePool) {
    FiveHeroes();
    Heroes({21, 22});
    // Frees slot 2, since a full team would refuse the heroes asked for next.
    formation().CreatePlayerToArray(13, -1);
    formation().CreatePlayerToArray(21, -1);  // asked for, then taken out before it arrives
    formation().CreatePlayerToArray(21, -1);
    formation().CreatePlayerToArray(22, -1);
    formation().ClearArray();  // and one pending over the end of the set-up
    // Gives the views still on their way time to arrive after nobody wants them any more.
    Step(3);
    // No view holder is left standing; the models went back to the pool.
    size_t holders = 0;
    for (Engine::GameObject* root : Engine::RootObjectsOfCurrentWorld())
        if (root->name() == "role_501" && !root->isDestroyed()) ++holders;
    EXPECT_EQ(holders, 0u);
    EXPECT_TRUE(MapTest::Pool().IsExist("role_501"));
    // An id may stay listed among the roles, but it must not point to a view.
    for (const auto& [id, view] : roles().entitys)
        if (id == 21 || id == 22) {
            EXPECT_EQ(view.Get(), nullptr) << id;
        }
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 0, 0, 0, 0, 0}));
}

TEST_F(ArrayArmyManagerTest, AReleaseWithoutAPressedHeroDoesNothing) {
    FiveHeroes();
    Got();
    formation().OnDragUp(true);
    formation().OnDragUp(false);
    formation().OnPress(std::any(false));
    // The event payload can hold any type; one that is not a bool is logged and otherwise ignored.
    formation().OnPress(std::any(7));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the payload is not a bool"));
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 13, 14, 15, 0}));
    EXPECT_TRUE(Got().empty());
}

TEST_F(ArrayArmyManagerTest, KeptReadings) {
    // No teams for a type without a count: complete.
    formation().Type = kNoTeams;
    EXPECT_EQ(formation().TeamCount(), 0);
    EXPECT_TRUE(formation().IsCompleteFormation());
    EXPECT_TRUE(formation().AllAtkPlayers().empty());

    // Every neutral target shares one id.
    Open(kThreeTeams);
    const auto& neutrals = formation().neutralCore[0]->heroList;
    ASSERT_TRUE(neutrals[0].player && neutrals[1].player);
    EXPECT_EQ(neutrals[0].player->Id, ArrayArmyManager::kNeutralHeroId);
    EXPECT_EQ(neutrals[1].player->Id, ArrayArmyManager::kNeutralHeroId);
    EXPECT_EQ(neutrals[1].player->Cid(), kNeutralCid);
    // The set-up has two neutral targets, so the third place is empty.
    EXPECT_EQ(neutrals[2].player, nullptr);
    MapTest::ExpectNear(neutrals[1].playerCtrl.Get()->transform()->position(), NeutralPoint(1));
    formation().ClearArray();

    // DeadRising: a later team stands on the second row, but its device and index moves use the
    // first.
    Heroes({11, 12, 13});
    Saved(kDeadRising, 1, {11});
    Open(kDeadRising, nullptr, 1);
    MapTest::ExpectNear(View(0, 1)->transform()->position(), LeftPoint2(0));
    formation().CreatePlayerToArray(12, -1);
    Step(3);
    MapTest::ExpectNear(View(1, 1)->transform()->position(), LeftPoint2(1));
    // Moves 11 within the shown team 1, from slot 0 to slot 3; the 3 is a slot, not a team.
    formation().CreatePlayerToArrayIndex(11, 3);
    EXPECT_EQ(Ids(1), (std::vector<int64_t>{0, 12, 0, 11, 0, 0}));
    MapTest::ExpectNear(View(3, 1)->transform()->position(), LeftPoint(3));
    formation().CreateDeviceToArray(13, -1);
    Step(3);
    MapTest::ExpectNear(View(5, 1)->transform()->position(), LeftPoint(5));
}

TEST_F(ArrayArmyManagerTest, EditsFromLuaPlaceAndMoveHeroes) {
    Heroes({11, 12, 13});
    Open(kOneTeam);
    // An absent hero is placed first and then moved; a hero already there swaps with the occupant.
    formation().CreatePlayerToArrayIndex(12, 4);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 0, 0, 0, 12, 0}));
    Step(3);
    MapTest::ExpectNear(View(4)->transform()->position(), LeftPoint(4));
    // The list replaces the whole team: 12 is not in it and leaves slot 4. The unknown 99 is
    // logged and its slot 3 stays empty.
    formation().CreatePlayersToArray({13, 0, 11, 99});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Player Uid:99"));
    EXPECT_EQ(Ids(), (std::vector<int64_t>{13, 0, 11, 0, 0, 0}));
    Step(3);
    formation().CreatePlayerToArrayIndex(11, 0);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 0, 13, 0, 0, 0}));
    MapTest::ExpectNear(View(2)->transform()->position(), LeftPoint(2));
    formation().ClearArrayPlayer(0, 13);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 0, 0, 0, 0, 0}));
    // The list keeps an entry for an empty slot, so callers must expect null in it.
    EXPECT_EQ(formation().AtkPlayers()[2], nullptr);
}

TEST_F(ArrayArmyManagerTest, IndexesFromLuaOutOfRangeAreRefused) {
    Heroes({11});
    Open(kOneTeam);
    // Emptied so that the count of 7 below means one error for each call.
    log.Clear();
    formation().SetHeroIndex(3);
    formation().CreatePlayerToArray(11, 3);
    // -1 would mean the shown team; other negative indexes are refused.
    formation().CreateDeviceToArray(11, -2);
    // Slots run from 0 to 5, so 6 is the first one past the end.
    formation().CreatePlayerToArrayIndex(11, 6);
    formation().CreatePlayerToArrayIndex(11, -1);
    formation().ClearArrayPlayer(-1, 11);
    formation().OnEnterOtherSolt(9);
    EXPECT_EQ(log.Count(LogLevel::Error), 7u);
    EXPECT_EQ(formation().HeroIndex(), 0);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 0, 0, 0, 0, 0}));
    // A bad team index to OpenArray is an error to the script.
    EXPECT_THROW(formation().OpenArray(true, kOneTeam, nullptr, 3, nullptr, {}), std::out_of_range);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "布阵异常:"));
    EXPECT_THROW(formation().OpenArray(true, 55, nullptr, 0, nullptr, {}), std::runtime_error);
}

TEST_F(ArrayArmyManagerTest, DefaultHeroesJoinTheRosterUntilTheSetUpEnds) {
    // 31 is not given to the user's own heroes, so the saved team can find it only through this
    // list.
    const std::vector<RoleBaseData> defaults{Record(31, kHeroCid, 1)};
    Saved(kOneTeam, 0, {31});
    formation().OpenArray(true, kOneTeam, nullptr, 0, &defaults, {});
    Step(3);
    EXPECT_EQ(IdAt(0), 31);
    ASSERT_TRUE(View(0));
    ASSERT_EQ(team.user.arrayArmyPlayer.size(), 1u);
    // Ends the set-up as a whole: the borrowed hero leaves the roster, the slots are emptied and
    // the map goes.
    formation().ReturnHome();
    EXPECT_TRUE(team.user.arrayArmyPlayer.empty());
    EXPECT_EQ(IdAt(0), 0);
    EXPECT_FALSE(BattleMapManager::Instance()->mapObj.Get());
}

}  // namespace
}  // namespace Corvane
