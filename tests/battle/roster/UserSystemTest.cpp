#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleDoubles.h"
#include "battle/Team.h"
#include "battle/items/BagManager.h"
#include "battle/items/ItemData.h"
#include "battle/roles/HeroRole.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle/roster/GameTeam.h"
#include "battle/roster/IArrayArmyCores.h"
#include "battle/roster/PlayerLogic.h"
#include "battle/roster/UserSystem.h"

namespace Corvane {
namespace {

using Hero = std::shared_ptr<HeroPlayer>;
using Heroes = std::vector<Hero>;

// Builds an id-only role, which needs no config rows; that is enough wherever just the id, the
// dispose flag or a directly set Combat is examined.
Hero Make(int64_t id) { return HeroRole::Create(id); }

// Keeps list order, so comparisons check order as well as membership. Each entry is dereferenced,
// so a null hero in the list would crash here.
std::vector<int64_t> Ids(const Heroes& list) {
    std::vector<int64_t> ids;
    for (const auto& h : list) ids.push_back(h->Id);
    return ids;
}

// Own heroes 1, 2, lent 3, temporary 4, formation 5, merged.
class RosterTest : public testing::Test {
protected:
    void SetUp() override { Fill(user, hero); }
    // Static and working on passed-in objects, so a test can fill a second roster of its own. The
    // array index equals the hero id, which leaves slot 0 null.
    static void Fill(UserSystem& user, Hero (&hero)[6]) {
        for (int64_t id = 1; id <= 5; ++id) hero[id] = Make(id);
        user.AddPlayer(hero[1]);
        user.AddPlayer(hero[2]);
        user.AddLeasePlayer(hero[3]);
        user.AddTempPlayer(hero[4]);
        user.AddArrayArmyPlayer(hero[5]);
        user.Sort();
    }
    Hero hero[6];
    UserSystem user;
    Doubles::LogCapture log;
};

TEST_F(RosterTest, SortMergesOwnLentTemporaryThenFormationHeroes) {
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{1, 2, 3, 4, 5}));

    // Adding shows nothing until the next Sort, whichever list it goes to.
    auto six = Make(6);
    auto seven = Make(7);
    user.AddArrayArmyPlayer(six);
    user.AddPlayer(seven);
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    // Hero 6 was added before 7 but ends up behind it, because the source list decides the place:
    // own 1, 2, 7, then lent 3, temporary 4, and formation 5, 6.
    user.Sort();
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{1, 2, 7, 3, 4, 5, 6}));
}

TEST_F(RosterTest, ARemovedOwnHeroIsDisposedButStaysMergedUntilTheNextSort) {
    user.RemovePlayer(1);
    // The fixture's own pointer keeps the hero alive, so its flag can still be read after the
    // roster has let go of it.
    EXPECT_TRUE(hero[1]->disposeValue);
    EXPECT_EQ(Ids(user.basePlayers), (std::vector<int64_t>{2}));
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{1, 2, 3, 4, 5}));

    // Whoever reaches it through the merged list finds a safe, inert object.
    Hero stale = user.players[0];
    stale->Update(LFloat(true, 50));
    stale->LateUpdate();
    stale->Dispose();
    EXPECT_TRUE(stale->skills.empty());

    // Sort rebuilds the merged list from the source lists instead of appending to it, which is
    // what finally drops hero 1.
    user.Sort();
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{2, 3, 4, 5}));
    for (int64_t id = 2; id <= 5; ++id) EXPECT_FALSE(hero[id]->disposeValue) << id;
}

TEST_F(RosterTest, RemovePlayerTakesOnlyTheFirstOwnHeroWithTheId) {
    user.RemovePlayer(3);  // a lent hero's id: not an own hero
    user.RemovePlayer(99);
    EXPECT_EQ(Ids(user.basePlayers), (std::vector<int64_t>{1, 2}));
    EXPECT_FALSE(hero[3]->disposeValue);

    auto twin = Make(2);
    user.AddPlayer(twin);
    user.RemovePlayer(2);
    EXPECT_TRUE(hero[2]->disposeValue);
    EXPECT_FALSE(twin->disposeValue);
    ASSERT_EQ(user.basePlayers.size(), 2u);
    // Compared by pointer, since both heroes have id 2 and an id list could not tell which one
    // stayed.
    EXPECT_EQ(user.basePlayers[1], twin);
}

// A destroy listener that reaches back into the roster: the removal erases only the hero it
// disposed, and only while that hero is still in the own list.
TEST_F(RosterTest, RemovePlayerSurvivesADestroyListenerThatChangesTheOwnList) {
    using Act = std::function<void(UserSystem&)>;
    // Carries the roster and the action through the listener's untyped target pointer. It must
    // outlive the RemovePlayer call that raises the event.
    struct Reach {
        UserSystem* user;
        Act act;
        static void Run(void* target) {
            auto* r = static_cast<Reach*>(target);
            r->act(*r->user);
        }
    };
    struct Case {
        const char* name;
        int64_t removed;  // own heroes are 1, 2, 3
        Act act;
        std::vector<int64_t> left;
    };
    // Each action shifts or empties the own list in the middle of a removal, so a position found
    // beforehand no longer holds. In the last case four entries go in front and hero 2 moves from
    // index 1 to 5; erasing at the old index would take out a 9 instead.
    const Case cases[] = {
        {"takes the hero out itself", 1, [](UserSystem& u) { u.basePlayers.erase(u.basePlayers.begin()); },
         {2, 3}},
        {"clears the list", 3, [](UserSystem& u) { u.basePlayers.clear(); }, {}},
        {"takes out a hero before it", 2, [](UserSystem& u) { u.basePlayers.erase(u.basePlayers.begin()); },
         {3}},
        {"adds heroes in front", 2,
         [](UserSystem& u) { u.basePlayers.insert(u.basePlayers.begin(), 4, Make(9)); }, {9, 9, 9, 9, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSystem fresh;
        Hero own[4] = {nullptr, Make(1), Make(2), Make(3)};
        for (int i = 1; i <= 3; ++i) fresh.AddPlayer(own[i]);
        Reach reach{&fresh, c.act};
        own[c.removed]->AddEventListener(B_EventType::DESTROY, HeroPlayer::Callback(&reach, &Reach::Run));
        fresh.RemovePlayer(c.removed);
        EXPECT_TRUE(own[c.removed]->disposeValue);
        EXPECT_EQ(Ids(fresh.basePlayers), c.left);
    }
}

TEST_F(RosterTest, EachRemovalDisposesItsListAndMerges) {
    // `gone` is the single hero that Fill puts in the list being removed, and `merged` is the
    // order expected afterwards.
    struct Case {
        const char* name;
        void (UserSystem::*remove)();
        int64_t gone;
        std::vector<int64_t> merged;
    };
    const Case cases[] = {
        {"lent", &UserSystem::RemoveLeasePlayers, 3, {1, 2, 8, 4, 5}},
        {"temporary", &UserSystem::RemoveTempPlayers, 4, {1, 2, 8, 3, 5}},
        {"formation", &UserSystem::RemoveArrayArmyPlayers, 5, {1, 2, 8, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSystem fresh;
        Hero made[6];
        Fill(fresh, made);
        fresh.AddPlayer(Make(8));  // shown by the Sort the removal runs
        (fresh.*c.remove)();
        // Exactly one of the five may be disposed; the removal must leave heroes of the other
        // lists untouched.
        for (int64_t id = 1; id <= 5; ++id) EXPECT_EQ(made[id]->disposeValue, id == c.gone) << id;
        EXPECT_EQ(Ids(fresh.players), c.merged);
    }
}

TEST_F(RosterTest, RemovingAnEmptyFormationListDoesNotMerge) {
    // This first call finds hero 5, so it does merge and leaves 1, 2, 3, 4. Hero 8 comes later and
    // stays hidden by the second call.
    user.RemoveArrayArmyPlayers();
    user.AddPlayer(Make(8));
    user.RemoveArrayArmyPlayers();  // empty now: no Sort
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{1, 2, 3, 4}));
    // The temporary and lent removals merge even when their list is empty.
    user.RemoveTempPlayers();
    user.RemoveTempPlayers();
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{1, 2, 8, 3}));
}

TEST_F(RosterTest, DisposeForgetsTheSourceListsAndDisposesTheMergedOnly) {
    // Added after the fixture's Sort, so it sits in the own list but not in the merged one.
    auto unsorted = Make(9);
    user.AddPlayer(unsorted);
    user.Dispose();
    EXPECT_TRUE(user.basePlayers.empty());
    EXPECT_TRUE(user.leasePlayers.empty());
    EXPECT_TRUE(user.tempPlayers.empty());
    EXPECT_TRUE(user.players.empty());
    // Dispose leaves the formation list filled, so hero 5 is still there for its own removal
    // below.
    EXPECT_EQ(Ids(user.arrayArmyPlayer), (std::vector<int64_t>{5}));
    for (int64_t id = 1; id <= 5; ++id) EXPECT_TRUE(hero[id]->disposeValue) << id;
    EXPECT_FALSE(unsorted->disposeValue);  // never merged, so never disposed

    // The formation hero is disposed a second time by its own removal: a clean-up, harmless.
    user.RemoveArrayArmyPlayers();
    EXPECT_TRUE(user.arrayArmyPlayer.empty());
    EXPECT_TRUE(user.players.empty());
}

TEST_F(RosterTest, UpdateCombatSumsOwnHeroesInWrapping32Bits) {
    hero[1]->Combat = 2147483000;
    hero[2]->Combat = 1000;
    hero[3]->Combat = 5;  // lent: not counted
    // 2147483000 + 1000 = 2147484000 exceeds the 32-bit maximum of 2147483647; subtracting
    // 4294967296 gives -2147483296.
    EXPECT_EQ(user.UpdateCombat(), -2147483296);
    EXPECT_EQ(user.totalCombat, -2147483296);
}

TEST_F(RosterTest, AMissingHeroIsRefusedWithALogLine) {
    user.AddPlayer(nullptr);
    user.AddTempPlayer(nullptr);
    // Nulls are turned away when added, so the merge and the id look-ups never meet one.
    user.Sort();
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(log.Has("E roster: AddPlayer without a hero"));
    EXPECT_TRUE(log.Has("E roster: AddTempPlayer without a hero"));
}

// ---- the roster as the bag's hero sink ----

class RosterFromRecords : public RoleTest::RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        Load(Tables().heroConfigMap,
             {RoleTest::Row(RoleTest::kHero, "\"attrs\":" + RoleTest::Ints(RoleTest::Values(10000)))});
        LoadLevelRows();
    }
};

TEST_F(RosterFromRecords, AHeroAnItemBringsJoinsAsAnOwnAttackingHeroAndIsMerged) {
    UserSystem user;
    user.AddLeasePlayer(Make(1));
    BagManager bag(&user);
    auto item = std::make_shared<ItemData>();
    item->getType = 3;
    item->role = std::make_shared<RoleBaseData>();
    item->role->heroId = 77;
    item->role->heroUnid = RoleTest::kHero;
    item->role->RoleAttrType = {1};
    bag.AddItem(item);
    ASSERT_EQ(user.basePlayers.size(), 1u);
    EXPECT_EQ(user.basePlayers[0]->camp, CampType::Atk);
    EXPECT_EQ(user.basePlayers[0]->Type, RoleType::HERO);
    // The test never calls Sort, so the merge comes from AddItem's path into the roster. Hero 77
    // precedes the lent hero 1, although that one was added first.
    EXPECT_EQ(Ids(user.players), (std::vector<int64_t>{77, 1}));
}

// ---- look-ups over the roster and the formation ----

class FakeCores : public IArrayArmyCores {
public:
    std::vector<Heroes> teams{{}, {}, {}};  // a null entry is an empty slot
    // Team and slot indexes are not range-checked, so callers must stay within the teams held here
    // and within SlotCount.
    int32_t SlotCount(int32_t team) const override { return int32_t(teams[std::size_t(team)].size()); }
    Hero SlotPlayer(int32_t team, int32_t slot) const override {
        return teams[std::size_t(team)][std::size_t(slot)];
    }
};

class PlayerLogicTest : public testing::Test {
protected:
    void SetUp() override {
        GameTeam::Bind(&team);
        IArrayArmyCores::Bind(&cores);
    }
    // The bound pointers refer to this fixture's members, so they are cleared before those members
    // are destroyed.
    void TearDown() override {
        GameTeam::Bind(nullptr);
        IArrayArmyCores::Bind(nullptr);
    }
    Team team;
    FakeCores cores;
    PlayerLogic logic;
    Doubles::LogCapture log;
};

TEST_F(PlayerLogicTest, GetHeroPlayerReadsTheMergedRosterOnly) {
    EXPECT_EQ(logic.GetHeroPlayer(1), nullptr);  // empty roster
    auto first = Make(1);
    auto second = Make(1);
    team.user.AddPlayer(first);
    team.user.AddTempPlayer(second);
    team.user.AddPlayer(Make(2));
    EXPECT_EQ(logic.GetHeroPlayer(1), nullptr);  // not merged yet
    team.user.Sort();
    // Two heroes share id 1; the own one is merged ahead of the temporary one, and the first match
    // wins.
    EXPECT_EQ(logic.GetHeroPlayer(1), first);
    EXPECT_EQ(logic.GetHeroPlayer(2)->Id, 2);
    EXPECT_EQ(logic.GetHeroPlayer(3), nullptr);

    GameTeam::Bind(nullptr);
    EXPECT_EQ(logic.GetHeroPlayer(1), nullptr);
    EXPECT_TRUE(log.Has("E PlayerLogic: no player team to look up hero 1"));
}

TEST_F(PlayerLogicTest, IsUpArrayAnswersTheFirstTeamHoldingTheHero) {
    auto a = Make(1);
    auto b = Make(2);
    // Hero 1 stands in teams 0 and 2 and the lower index is the answer; hero 2 is found only in
    // team 2, and hero 3 nowhere, giving -1. The null slot ahead of hero 1 in team 0 must be
    // stepped over.
    cores.teams = {{nullptr, a}, {}, {b, nullptr, a}};
    struct Case {
        int64_t id;
        int32_t team;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{3, -1}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(logic.IsUpArray(c.id), c.team);
    }
    cores.teams[0] = {};  // a core without slots is skipped
    EXPECT_EQ(logic.IsUpArray(1), 2);

    IArrayArmyCores::Bind(nullptr);
    // The result is the same -1 as for a hero in no team; only the log line tells the two apart.
    EXPECT_EQ(logic.IsUpArray(1), -1);
    EXPECT_TRUE(log.Has("E PlayerLogic: no formation cores to look up hero 1"));
}

}  // namespace
}  // namespace Corvane
