/*
 * Prepares the shared state that the rule tests run on and takes it down again. SetUp loads the
 * rows, sets a constant clock and binds a recorder as the combat turn. A test then fills info with
 * teams, calls Start to build the battle, Frames to advance it and Arrive to begin the fight;
 * results gathers what the battle reports. Rows and teams must be ready before Start. The timers,
 * the clock, the turn and the tables are shared between tests, so TearDown has to reset them.
 */
#pragma once
// Pieces of the battle rule tests: mode, scene and halo rows in the shared tables, roles built
// from hero rows, a battle built with the real controllers, and recorders of what the rules ask
// of the roles' combat turn.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleDataInfo.h"
#include "battle/GameCtrl.h"
#include "battle/TimerMgr.h"
#include "battle/roles/HeroRole.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/BattleRules.h"
#include "battle/rules/IRoleTurn.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/rules/SimulateCtrl.h"
#include "framework/core/EventManager.h"

namespace Corvane::RulesTest {

using RoleTest::Ints;
using RoleTest::Row;

// Hero rows: config id, faction, class (main_location), hero_type.
struct HeroKind {
    int32_t cid;
    int32_t faction;
    int32_t roleClass;
    int32_t heroType;
};
// The same rows fill the hero and the monster tables. Factions 1 to 6 have one fighter each, and
// the device shares faction 1.
inline const std::vector<HeroKind> kKinds = {
    {10001, 1, 1, 0}, {10002, 2, 1, 0}, {10003, 3, 2, 0}, {10004, 4, 2, 0},
    {10005, 5, 3, 0}, {10006, 6, 3, 0}, {10009, 1, 1, 1},  // 10009: a device
};

// A mode row; the defaults make a single-round battle of 90 s won by eliminating the defenders.
struct ModeRow {
    int32_t id = 3;
    int32_t num_team = 1;
    int32_t time_battle = 90;
    std::vector<int32_t> condition_settlement{1, 1};
    int32_t fun_settlement = 1;
    int32_t fightall = 1;
    std::vector<int32_t> role_spe{0};
    int32_t quit_button = 1;
    int32_t refresh_squad = 1;
    int32_t timetable = 0;
    int32_t time_span = 0;
    std::vector<int32_t> link_Target{};
    int32_t take_damage = 0;
    std::vector<int32_t> addition_buff{};
    std::vector<int32_t> time{3, 5};
    // Kept as ready JSON text because it is a nested list, which Ints is not used for here. It
    // holds one inner list per round.
    std::string small_time = "[[0]]";
    int32_t reset_location = 0;
    int32_t support_type = 0;

    // Two rounds settled by the rounds won, each round's defending team placed at once.
    static ModeRow TwoRounds() {
        // num_team and small_time change together: two rounds need two inner lists.
        ModeRow mode;
        mode.num_team = 2;
        mode.fun_settlement = 2;
        mode.refresh_squad = 0;
        mode.small_time = "[[0],[0]]";
        return mode;
    }

    // Builds the row's JSON. f puts a comma before its key, as in ,"time_battle":90, so num_team
    // is written without it to come first. A field added to the struct has to be added here too,
    // or its value does not reach the table.
    std::string Text() const {
        auto f = [](const char* k, const std::string& v) { return std::string(",\"") + k + "\":" + v; };
        auto i = [](int32_t v) { return std::to_string(v); };
        return Row(id, "\"num_team\":" + i(num_team) + f("time_battle", i(time_battle)) +
                           f("condition_settlement", Ints(condition_settlement)) +
                           f("fun_settlement", i(fun_settlement)) + f("fightall", i(fightall)) +
                           f("role_spe", Ints(role_spe)) + f("quit_button", i(quit_button)) +
                           f("refresh_squad", i(refresh_squad)) + f("timetable", i(timetable)) +
                           f("time_span", i(time_span)) + f("link_Target", Ints(link_Target)) +
                           f("take_damage", i(take_damage)) + f("addition_buff", Ints(addition_buff)) +
                           f("time", Ints(time)) + f("small_time", small_time) +
                           f("reset_location", i(reset_location)) + f("support_type", i(support_type)));
    }
};

// Records the combat-turn calls the registry and the replay make.
class TurnRecorder : public IRoleTurn {
public:
    // Mutable because the interface's methods are const and still have to record.
    mutable std::vector<std::string> calls;
    // The answer CheckBigSkill gives for whichever role is asked. The question itself is not
    // recorded, just the cast that may follow.
    bool canCast = false;
    void OneUseBigskill(HeroPlayer& role, int64_t id) const override {
        calls.push_back("use " + std::to_string(role.Id) + "<-" + std::to_string(id));
    }
    void OneUsedBigskill(HeroPlayer& role, int64_t id) const override {
        calls.push_back("used " + std::to_string(role.Id) + "<-" + std::to_string(id));
    }
    bool CheckBigSkill(HeroPlayer&) const override { return canCast; }
    void UseBigSkill(HeroPlayer& role, bool manual) const override {
        calls.push_back("cast " + std::to_string(role.Id) + (manual ? " manual" : " auto"));
    }
    void ExcutePassiveTrig(HeroPlayer& role, int32_t trig, const std::any&) const override {
        // Keeps the role and the trigger number and drops the payload, so tests can pass a dummy
        // value.
        calls.push_back("trig " + std::to_string(role.Id) + " " + std::to_string(trig));
    }
    // Says yes for every role and trigger, so no broadcast is held back on the recorder's account.
    bool Hears(const HeroPlayer&, int32_t) const override { return true; }
};

class RulesFixture : public RoleTest::RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        // Drops timers left from before, since Frames drives the battle through this shared
        // manager.
        TimerMgr::Clear();
        // A constant clock makes ids and times taken from it the same in each run.
        BattleCtrl::SetClock([] { return int64_t{1700000000000}; });
        turn = std::make_shared<TurnRecorder>();
        IRoleTurn::Bind(turn);
        std::vector<std::string> heroes;
        for (const HeroKind& k : kKinds) {
            heroes.push_back(Row(k.cid, "\"camp\":" + std::to_string(k.faction) + ",\"main_location\":" +
                                            std::to_string(k.roleClass) + ",\"hero_type\":" +
                                            std::to_string(k.heroType) + ",\"attrs\":" + Ints(RoleTest::Values(10000))));
        }
        Load(Tables().heroConfigMap, heroes);
        Load(Tables().monsterConfigMap, heroes);
        LoadLevelRows();
        Load(Tables().deviceAttrConfigMap, {Row(21800001, "\"lv\":1,\"attrs\":" + Ints(RoleTest::Values(1000)))});
        Load(Tables().heroQualityUpMap, {Row(21700000, "\"Growth\":[],\"addGrowth\":[]")});
        Load(Tables().deviceQualityUpMap, {Row(21900000, "\"Growth\":[],\"addGrowth\":[]")});
        Load(Tables().levelConfigMap, {Row(30000001, "\"level_energy\":0,\"level_energy2\":0")});
        LoadScene();
        // number and buff run side by side: the first row has 2 and 3 with two buff groups, the
        // last a single 1 with one group.
        Load(Tables().campHaloConfigMap,
             {"\"1\": {\"id\":501,\"camp\":1,\"number\":[2,3],\"buff\":[[[0,1,10]],[[0,1,20],[1,1,5]]]}",
              "\"2\": {\"id\":502,\"camp\":2,\"number\":[2,3],\"buff\":[[[0,1,11]],[[0,1,22]]]}",
              "\"6\": {\"id\":506,\"camp\":6,\"number\":[1],\"buff\":[[[2,1,66]]]}"});
        Modes({ModeRow{}});
        info.exeClass = 3;
        // A constant seed, so a battle is built from the same one in each run.
        info.randIntSeed = 7845;
    }
    void TearDown() override {
        // game is null when a test did not start a battle. Disposal comes first, while the turn,
        // the clock and the tables are still in place.
        if (game) game->Dispose();
        game = nullptr;
        TimerMgr::Clear();
        IRoleTurn::Bind(nullptr);
        BattleCtrl::SetClock(nullptr);
        // The tables have different types, so the list names their common base. Each is loaded
        // with an empty object to leave no rows behind.
        for (BaseConfig* table : std::initializer_list<BaseConfig*>{
                 &Tables().mapMapModelConfigMap, &Tables().sceneConfigMap, &Tables().campHaloConfigMap})
            (void)table->Initialize("{\n}\n");
        RoleFixture::TearDown();
    }

    // Call it before Start when a test needs a mode other than the default row.
    static void Modes(const std::vector<ModeRow>& rows) {
        std::vector<std::string> text;
        for (const ModeRow& r : rows) text.push_back(r.Text());
        Load(Tables().mapMapModelConfigMap, text);
    }
    // Scene 0: slot i of the attackers is born at (-10 - i, 0, i) and stands at (-5 - i, 0, i);
    // defenders mirror it on +x; neutrals at (0, 0, i). The field is x -20..20, z -8..8.
    static void LoadScene() {
        // Coordinates are in thousandths. For points(-10, -1), slot 2 gives x = (-10 - 2) * 1000 =
        // -12000 and z = 2000. The side list further down has the z limits first and the x limits
        // after them.
        auto points = [](int32_t x0, int32_t step) {
            std::string s = "[";
            for (int i = 0; i < 6; ++i) s += std::string(i ? "," : "") + Ints({(x0 + step * i) * 1000, 0, i * 1000});
            return s + "]";
        };
        Load(Tables().sceneConfigMap,
             {"\"0\": {\"type\":0,\"leftbirthList\":" + points(-10, -1) + ",\"leftarryList\":" + points(-5, -1) +
              ",\"rightbirthList\":" + points(10, 1) + ",\"rightarryhList\":" + points(5, 1) +
              ",\"neutralList\":" + points(0, 0) +
              ",\"center\":[0,0,0],\"baseY\":500,\"side\":[-8000,8000,-20000,20000]}"});
    }

    // Mind the order: the config id comes first and goes into heroUnid, while the role's own id
    // goes into heroId.
    static RoleBaseData Record(int32_t cid, int64_t id) {
        RoleBaseData data;
        data.heroId = id;
        data.heroUnid = cid;
        data.RoleAttrType = {1};
        return data;
    }
    // The role belongs to no battle yet. A test that does not pass it through a registry has to
    // set Ctrl and dispose the role itself.
    static std::shared_ptr<HeroPlayer> Hero(CampType camp, int32_t cid, int64_t id) {
        return HeroRole::Create(camp, Record(cid, id));
    }
    // A team of config ids on slots 0, 1, ... with ids base + slot.
    static BattleDataInfo::TeamMap Team(CampType camp, const std::vector<int32_t>& cids, int64_t base) {
        BattleDataInfo::TeamMap team;
        // A base of 300 gives ids 300, 301 and so on, so keep the bases of two teams further apart
        // than a team is long.
        for (std::size_t i = 0; i < cids.size(); ++i) team.Add(int32_t(i), Hero(camp, cids[i], base + int64_t(i)));
        return team;
    }

    // Builds the battle from info with the real controllers.
    void Start(bool play = false) {
        // The callback captures the fixture and appends to results. A second Start replaces game
        // without disposing the first battle, which the test then has to do itself.
        game = GameCtrl::Create(
            record, [this](const BattleResult& r) { results.push_back(r); }, play, factory);
        // The battle holds its controllers under more general types; the casts give tests the
        // concrete ones, or null if the type differs.
        battle = std::dynamic_pointer_cast<BattleCtrl>(game->BattleCtrl);
        roles = std::dynamic_pointer_cast<RoleCtrl>(game->RoleCtrl);
    }
    void Frames(int n) {
        // One tick of the shared timers is one frame; nothing moves the battle on between calls.
        for (int i = 0; i < n; ++i) TimerMgr::Update();
    }
    // Every slotted role reports its arrival.
    void Arrive() {
        // Goes over the attackers' and defenders' slots and skips empty ones. Neutrals and roles
        // without a slot report nothing.
        for (auto* slots : {&roles->CurrTeam, &roles->CurrHostileTeam})
            for (const auto& r : *slots)
                if (r) {
                    r->SetIsToDest(true);
                    r->DispatchEvent(B_EventType::MOVE_DEST);
                }
    }
    static void Kill(const std::shared_ptr<HeroPlayer>& role) {
        // Set before OnDie, so whatever the death sets off already sees a dead role. The registry
        // takes the role out at its next step.
        role->isDie = true;
        role->OnDie();
    }
    void KillSide(CampType camp) {
        // The victims are copied out first, so a change to the map during a death cannot upset the
        // walk, and the pointers keep them alive.
        std::vector<std::shared_ptr<HeroPlayer>> victims;
        for (const auto& e : *roles->MapOf(camp)) victims.push_back(e.value);
        for (const auto& r : victims) Kill(r);
    }

    BattleRules factory;
    // Must be declared before info, which is bound to it. Fill it through info rather than
    // assigning a new object: info would still refer to the old one.
    std::shared_ptr<BattleDataInfo> record = std::make_shared<BattleDataInfo>();
    BattleDataInfo& info = *record;  // the record the next Start builds the battle from
    std::shared_ptr<GameCtrl> game;
    std::shared_ptr<BattleCtrl> battle;
    std::shared_ptr<RoleCtrl> roles;
    std::vector<BattleResult> results;
    // Also bound as the global turn in SetUp, so calls made by the battle can be read here.
    std::shared_ptr<TurnRecorder> turn;
};

}  // namespace Corvane::RulesTest
