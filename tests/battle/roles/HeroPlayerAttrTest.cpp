/*
 * Follows a hero's or monster's attributes from the config tables to the values used in battle.
 * HeroRole::Create builds the base row from config ratios, the level row and quality growth, and
 * keeps extras in a row of their own. SetTemp or InitAttr then sums base, gear, extras, battle row
 * and passive bonuses into the fixed row, and a refresh adds buff rows, applies limits and raises
 * events. Right after Create the current row holds only the level. The last group places roles in
 * a battle, whose type decides the starting HP and rage.
 */
#include <gtest/gtest.h>

#include "battle/BattleError.h"
#include "battle/items/AttrUtil.h"
#include "battle/items/ItemData.h"
#include "battle/roles/GhostRole.h"
#include "battle/roles/HeroRole.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle/rules/RoleCtrl.h"

namespace Corvane {
namespace {

using namespace RoleTest;  // NOLINT: the test support's rows and stand-ins
constexpr int32_t kMonster = 50001;

// Builds a JSON list of [attribute, value] pairs for attributes 0 to 31: Pairs(20) gives
// [[0,20],[1,20],...,[31,20]].
std::string Pairs(int32_t value) {
    std::string s = "[";
    for (int i = 0; i < 32; ++i)
        s += (i ? ",[" : "[") + std::to_string(i) + "," + std::to_string(value) + "]";
    return s + "]";
}

// Level rows of 1000 for every attribute, config ratios of 10000, quality 2 growing 500 per
// 10000 and 20 flat: every table-built base value is 10000 x (1000 x 10500 + 20 x 10000) / 1e8.
class RoleAttr : public RoleTest::RoleFixture {
protected:
    // With these rows the base is 10000 x (10500000 + 200000) / 1e8 = 1070, the number the wanted
    // values below build on. Row 10002 has three ratios instead of 32, for the test of a short
    // row.
    void SetUp() override {
        RoleFixture::SetUp();
        Load(Tables().heroConfigMap,
             {Row(kHero, "\"attrs\":" + Ints(Values(10000)) + ",\"level\":1,\"camp\":1"),
              Row(10002, "\"attrs\":[1,2,3],\"level\":1")});
        Load(Tables().monsterConfigMap, {Row(kMonster, "\"attrs\":" + Ints(Values(10000)) + ",\"level\":1")});
        LoadLevelRows();
        // Quality 2 grows; the row with empty lists serves quality 0, which adds nothing to the
        // scaled level row.
        Load(Tables().heroQualityUpMap,
             {Row(21700002, "\"Growth\":" + Pairs(500) + ",\"addGrowth\":" + Pairs(20)),
              Row(21700000, "\"Growth\":[],\"addGrowth\":[]")});
    }

    // Goods 201, an equipment piece: PAtk 350 (+10 % a star); at 0 stars it brings group 23.
    // Exclusive gear 61: PAtk 40; replaces nothing.
    static void LoadGear() {
        Load(Tables().itemConfigMap, {Row(201, "\"type\":2")});
        Load(Tables().equipConfigMap, {Row(201, "\"attribute\":[[3,1,350]],\"skill_list\":[[23]]")});
        Load(Tables().exclusiveConfigMap,
             {Row(61,
                  "\"attrss\":[[3,1,40]],\"attrss_plus\":[0],\"skill_one\":[0],\"skill_start\":[[]],"
                  "\"skill_change\":[[]]")});
    }
    static WearInfo Wear(int32_t slot, int64_t sid, int32_t stars = 0) {
        auto item = std::make_shared<ItemData>();
        item->goodsUnid = 201;
        item->goodsId = sid;
        item->starClassInt = stars;
        return WearInfo{slot, false, item};
    }

    // The default list {1} gives only attribute 0, the level, so attributes 1 to 31 come from the
    // tables. A longer list overrides them by position.
    static RoleBaseData Record(int32_t unid, std::vector<int32_t> attrs = {1}, int32_t quality = 2) {
        RoleBaseData data;
        data.heroId = 7;
        data.heroUnid = unid;
        data.HGradeClass = quality;
        data.RoleAttrType = std::move(attrs);
        return data;
    }
};

TEST_F(RoleAttr, BaseAttributesFromTablesGrowthMonsterRatioAndExtras) {
    struct Case {
        const char* what;
        CampType camp;
        int32_t unid;
        int64_t attrRatio;
        std::vector<AttrEntry> extras;
        int32_t wantMaxHP, wantPAtk, wantExtraPAtk;
    };
    // Ratios are per 10000: 1070 x 15000 / 10000 = 1605 for the monster, and the 5 % extra is 1070
    // x 500 / 10000 = 53.5, cut to 53. An extra reads [attribute, kind, value], kind 2 being a
    // percentage and kind 1 a flat amount.
    const Case cases[] = {
        {"hero: growth applied", CampType::Atk, kHero, 15000, {}, 1070, 1070, 0},
        {"monster: ratio 15000 on the offset attributes", CampType::Def, kMonster, 15000, {}, 1605, 1605, 0},
        {"a hero's base ignores the ratio", CampType::Atk, kHero, 5000, {}, 1070, 1070, 0},
        {"extra [3, 2, 500]: 5 % of the base", CampType::Atk, kHero, 10000, {{3, 2, 500}}, 1070, 1070, 53},
        {"extra kind 1 adds, other kinds ignored",
         CampType::Atk,
         kHero,
         10000,
         {{3, 1, 50}, {3, 7, 900}},
         1070,
         1070,
         50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoleBaseData data = Record(c.unid);
        data.attrRatio = int32_t(c.attrRatio);
        data.otherAttr = c.extras;
        auto role = HeroRole::Create(c.camp, data);
        EXPECT_EQ(role->isHero, c.camp == CampType::Atk);
        EXPECT_EQ(role->GetBaseAttr(RoleAttrType::MaxHP), c.wantMaxHP);
        EXPECT_EQ(role->GetBaseAttr(RoleAttrType::PAtk), c.wantPAtk);
        EXPECT_EQ(role->GetBaseAttr(RoleAttrType::Quickness), 1070);  // not an offset attribute
        EXPECT_EQ(role->otherAddAttr[3], c.wantExtraPAtk);
        // Only the level is current after construction.
        EXPECT_EQ(role->GetAttr(RoleAttrType::Lv), 1);
        EXPECT_EQ(role->GetAttr(RoleAttrType::MaxHP), 0);
    }
}

TEST_F(RoleAttr, GrowthFormulaRatiosAndAFullRecord) {
    // The record's own values stand; the rest come from the table formula.
    auto role = HeroRole::Create(CampType::Atk, Record(kHero, {1, 0, 5000}));
    // Position 2 of the list is MaxHP, so 5000 is taken as given; PAtk at position 3 is past the
    // list's end and is computed.
    EXPECT_EQ(role->GetBaseAttr(RoleAttrType::MaxHP), 5000);
    EXPECT_EQ(role->GetBaseAttr(RoleAttrType::PAtk), 1070);

    // A config ratio of 0 or below zeroes the attribute whatever the level row says.
    Load(Tables().heroConfigMap,
         {Row(kHero, "\"attrs\":" + Ints(Values(10000, {{3, 0}, {4, -5}, {5, 20000}})) + ",\"level\":1")});
    role = HeroRole::Create(CampType::Atk, Record(kHero));
    EXPECT_EQ(role->GetBaseAttr(RoleAttrType::PAtk), 0);
    EXPECT_EQ(role->GetBaseAttr(RoleAttrType::MAtk), 0);
    // A ratio of 20000 doubles the usual result: 20000 x 10700000 / 1e8 = 2140.
    EXPECT_EQ(role->GetBaseAttr(RoleAttrType::PDef), 2140);

    // All 32 values given: taken as they are; only a monster's offset attributes are scaled.
    std::vector<int32_t> all;
    for (int32_t i = 0; i < 32; ++i) all.push_back(100 + i);
    auto hero = HeroRole::Create(CampType::Atk, Record(kHero, all));
    auto monster = HeroRole::Create(CampType::Def, [&] {
        RoleBaseData d = Record(kMonster, all);
        d.attrRatio = 20000;
        return d;
    }());
    for (int32_t i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hero->GetBaseAttr(i), 100 + i);
        // The offset attributes are indexes 2 to 6. A ratio of 20000 doubles them on the monster,
        // for example 103 to 206 at index 3, while index 7 stays at 107.
        const bool offset = i >= 2 && i <= 6;
        EXPECT_EQ(monster->GetBaseAttr(i), offset ? 2 * (100 + i) : 100 + i);
    }
}

// A ratio list of the wrong length is logged, not thrown: the role is still built, with the plain
// 1000 of the level row instead of 1070 and without its extras.
TEST_F(RoleAttr, ConfigWithoutAFullRatioRowKeepsTheUnscaledLevelRow) {
    RoleBaseData data = Record(10002);
    data.otherAttr = {{3, 1, 50}};
    auto role = HeroRole::Create(CampType::Atk, data);
    EXPECT_TRUE(log.Has("E attrs is empty config id:10002"));
    EXPECT_EQ(role->GetBaseAttr(RoleAttrType::MaxHP), 1000);
    EXPECT_EQ(role->otherAddAttr[3], 0);  // extras not applied either

    // A percentage extra is taken of the base just computed: 5 % of 1000.
    RoleBaseData own = Record(kHero, {1, 0, 0, 1000});
    own.otherAttr = {{3, 2, 500}};
    EXPECT_EQ(HeroRole::Create(CampType::Atk, own)->otherAddAttr[3], 50);
}

// A missing config row is logged and still yields a role, but one without attribute rows, on which
// GetAttr throws; HasAttrRows tells the two apart. A bad record makes Create itself throw, and an
// index outside 0 to 31 makes the accessor throw.
TEST_F(RoleAttr, MissingConfigRowAndBadRecordsStopWithTheirErrors) {
    auto lost = HeroRole::Create(CampType::Atk, Record(99999));
    EXPECT_TRUE(log.Has("E no role config id:99999"));
    EXPECT_EQ(lost->conf, nullptr);
    EXPECT_FALSE(lost->HasAttrRows());
    EXPECT_THROW(lost->GetAttr(RoleAttrType::MaxHP), BattleError);

    // The hero table is tried second for defenders; the monster table second for attackers.
    EXPECT_TRUE(HeroRole::Create(CampType::Def, Record(kHero))->isHero);
    EXPECT_FALSE(HeroRole::Create(CampType::Atk, Record(kMonster))->isHero);

    EXPECT_THROW(HeroRole::Create(CampType::Atk, Record(kHero, {})), BattleError);  // empty attribute list
    RoleBaseData bad = Record(kHero);
    bad.otherAttr = {{40, 1, 5}};
    EXPECT_THROW(HeroRole::Create(CampType::Atk, bad), BattleError);

    auto role = HeroRole::Create(CampType::Atk, Record(kHero));
    EXPECT_THROW(role->GetAttr(32), BattleError);
    EXPECT_THROW(role->GetAttr(-1), BattleError);
    EXPECT_THROW(role->UpdateAttr(32, 1), BattleError);
    EXPECT_THROW(role->GetBaseAttr(99), BattleError);
    EXPECT_THROW(role->AddPassiveAttr(32, 1), BattleError);
}

// Levels are matched to skillArray by position: 4 goes to group 11, 5 to group 12, and group 13
// has no entry left. The second config row names group 11 twice, which Create refuses even though
// both entries have a level.
TEST_F(RoleAttr, SkillLevelsPairWithTheConfiguredGroupsAndDuplicatesAreRefused) {
    Load(Tables().heroConfigMap,
         {Row(kHero, "\"attrs\":" + Ints(Values(10000)) + ",\"skillArray\":[11,12,13]"),
          Row(10003, "\"attrs\":" + Ints(Values(10000)) + ",\"skillArray\":[11,11]")});
    Skills({SkillRow(11, 1, 2), SkillRow(12, 1, 2), SkillRow(13, 1, 2)});
    RoleBaseData data = Record(kHero);
    data.skillLvList = {4, 5};
    auto role = HeroRole::Create(CampType::Atk, data);
    ASSERT_EQ(role->skills.size(), 3u);
    EXPECT_EQ(role->skills[0]->SkillLv, 4);
    EXPECT_EQ(role->skills[1]->SkillLv, 5);
    EXPECT_EQ(role->skills[2]->SkillLv, 1);  // no level given: 1
    EXPECT_TRUE(role->skills[0]->IsActive);  // the role's level is known when its groups are built

    RoleBaseData dup = Record(10003);
    dup.skillLvList = {1, 2};
    EXPECT_THROW(HeroRole::Create(CampType::Atk, dup), BattleError);
}

class RoleAttrUpdate : public RoleAttr {
protected:
    // SetTemp turns the base row into current values, so attributes 1 to 31 read 1070 when a test
    // begins. The trace listens only afterwards; otherwise the events of this first build would be
    // in its lines.
    void SetUp() override {
        RoleAttr::SetUp();
        role = HeroRole::Create(CampType::Atk, Record(kHero));
        role->SetTemp(nullptr, nullptr);  // no battle: HP filled
        trace.Listen(*role, {B_EventType::BATTLE_ONATTRCHANGED, B_EventType::BATTLE_ONQUICKNESSCHANGED,
                             B_EventType::BATTLE_ONHPCHANGED, B_EventType::BATTLE_ONRAGECHANGED,
                             B_EventType::BATTLE_ONSHIELDCHANGED});
    }
    std::shared_ptr<HeroRole> role;
    RoleTest::EventTrace trace;
};

TEST_F(RoleAttrUpdate, ClampsDerivedValuesAndTheirEvents) {
    struct Case {
        RoleAttrType type;
        int32_t value, want;
        std::vector<std::string> events;
    };
    // HP and rage stop at their maximum, here 1070, and HP and shield do not go below 0. The order
    // of events counts too: 41 comes before the attribute's own line, while 13, 16 and 36 follow
    // it.
    const Case cases[] = {
        {RoleAttrType::CurrentHP, INT32_MAX, 1070, {"57:1=1070", "13"}},
        {RoleAttrType::CurrentHP, -5, 0, {"57:1=0", "13"}},
        {RoleAttrType::Quickness, 250, 250, {"41", "57:9=250"}},
        {RoleAttrType::Quickness, 250, 250, {"57:9=250"}},  // Quicken unchanged: no 41
        {RoleAttrType::CurrentRage, 5000, 1070, {"57:13=1070", "16"}},
        {RoleAttrType::CurrentShield, -3, 0, {"57:20=0", "36"}},
        {RoleAttrType::MoveSpeed, 25, 25, {"57:22=25"}},
        {RoleAttrType::PAtk, 1070, 1070, {"57:3=1070"}},  // raised also without a change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int32_t(c.type));
        // Cleared per case because the cases share one role; the second Quickness case relies on
        // the 250 left by the first.
        trace.lines.clear();
        role->UpdateAttr(c.type, c.value);
        EXPECT_EQ(role->GetAttr(c.type), c.want);
        EXPECT_EQ(trace.lines, c.events);
    }
    // Quicken is 1 plus Quickness in thousandths: 1000 + 250 = 1250 raw.
    EXPECT_EQ(role->Quicken()._val, 1250);
    // A tenth of the attribute, cut toward zero: 25 gives 2 and -25 gives -2.
    EXPECT_EQ(role->MoveSpeed()._val, 2);
    role->UpdateAttr(RoleAttrType::MoveSpeed, -25);
    EXPECT_EQ(role->MoveSpeed()._val, -2);

    // The battle's limits apply first.
    BattleMgr::AttrLimit[3] = {0, 500};
    role->UpdateAttr(RoleAttrType::PAtk, 900);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 500);
    role->UpdateAttr(3, -1);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 0);
}

// A refresh walks the attributes from 31 down to 0. The order matters for kept values: MaxHP at
// index 2 is settled before CurrentHP at index 1 is clamped to it. Another order would change the
// event list and could clamp HP to an outdated maximum.
TEST_F(RoleAttrUpdate, RefreshRaisesOneSetPerAttributeFromTheTopDown) {
    role->UpdateAttr(RoleAttrType::CurrentHP, 500);
    trace.lines.clear();
    role->RefreshAttr();
    std::vector<std::string> want;
    for (int32_t i = 31; i >= 0; --i) {
        // The kept values stay (HP 500); Quicken is unchanged, so no 41.
        const int32_t v = i == 0 ? 1 : i == 1 ? 500 : 1070;
        want.push_back("57:" + std::to_string(i) + "=" + std::to_string(v));
        if (i == 20) want.push_back("36");
        if (i == 13) want.push_back("16");
        if (i == 1) want.push_back("13");
    }
    EXPECT_EQ(trace.lines, want);
    EXPECT_EQ(role->Quicken()._val, 2070);
}

// A role nobody listens to for attribute changes refreshes to the same values (limits, kept
// values clamped to the new maxima, speed and move speed) and raises the same other events.
TEST_F(RoleAttrUpdate, RefreshWithoutAttributeListenersSetsTheSameValuesAndEvents) {
    const std::shared_ptr<HeroRole> quiet = HeroRole::Create(CampType::Atk, Record(kHero));
    quiet->SetTemp(nullptr, nullptr);
    RoleTest::EventTrace quietTrace;
    quietTrace.Listen(*quiet, {B_EventType::BATTLE_ONQUICKNESSCHANGED, B_EventType::BATTLE_ONHPCHANGED,
                               B_EventType::BATTLE_ONRAGECHANGED, B_EventType::BATTLE_ONSHIELDCHANGED});
    BattleMgr::AttrLimit[3] = {0, 500};     // PAtk capped
    BattleMgr::AttrLimit[5] = {2000, 3000};  // PDef raised to its floor
    AttrRow buff{};
    buff[std::size_t(RoleAttrType::PAtk)] = 900;
    // Lowering both maxima by 1000 leaves 70, so the kept HP and rage have to be clamped. The
    // Quickness change is there to bring out event 41.
    buff[std::size_t(RoleAttrType::MaxHP)] = -1000;
    buff[std::size_t(RoleAttrType::MaxRage)] = -1000;
    buff[std::size_t(RoleAttrType::Quickness)] = 100;
    buff[std::size_t(RoleAttrType::MoveSpeed)] = 30;
    trace.lines.clear();
    for (HeroRole* r : {role.get(), quiet.get()}) r->AddBuffAttr(7, buff, false);

    for (int32_t i = 0; i < ConstDefine::AttrCount; ++i)
        EXPECT_EQ(quiet->GetAttr(i), role->GetAttr(i)) << "attribute " << i;
    EXPECT_EQ(quiet->GetAttr(RoleAttrType::PAtk), 500);
    EXPECT_EQ(quiet->GetAttr(RoleAttrType::PDef), 2000);
    EXPECT_EQ(quiet->GetAttr(RoleAttrType::CurrentHP), quiet->GetAttr(RoleAttrType::MaxHP));
    EXPECT_EQ(quiet->Quicken(), role->Quicken());
    EXPECT_EQ(quiet->MoveSpeed(), role->MoveSpeed());
    std::vector<std::string> others;
    // Removes the attribute lines, which the quiet role has no listener for, so the two traces can
    // be compared line by line.
    for (const std::string& line : trace.lines)
        if (line.rfind("57:", 0) != 0) others.push_back(line);
    EXPECT_EQ(quietTrace.lines, others);
    EXPECT_EQ(others, (std::vector<std::string>{"36", "16", "41", "13"}));
}

TEST_F(RoleAttrUpdate, BuffRowsComeBackAtEveryRefreshAndTheKeptValuesCompound) {
    AttrRow lowerDef{};
    lowerDef[5] = -300;
    // 1070 - 300 = 770. The row is used for one refresh and not stored, so the lowered value lasts
    // until the next refresh rebuilds it from the fixed row.
    role->AddBuffAttr(9, lowerDef, true);  // once: gone again, without a second refresh
    EXPECT_EQ(role->GetAttr(RoleAttrType::PDef), 770);
    EXPECT_TRUE(role->buffAttrs.Empty());
    role->RefreshAttr();
    EXPECT_EQ(role->GetAttr(RoleAttrType::PDef), 1070);

    // A row on a kept value is added again at each refresh, on top of the value kept.
    role->UpdateAttr(RoleAttrType::CurrentHP, 100);
    AttrRow heal{};
    heal[1] = 200;
    heal[3] = 30;
    // HP goes to 100 + 200 = 300 now and to 300 + 200 = 500 at the next refresh, whereas PAtk is
    // rebuilt as 1070 + 30 = 1100 both times.
    role->AddBuffAttr(4, heal, false);
    EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentHP), 300);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 1100);
    role->RefreshAttr();
    EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentHP), 500);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 1100);  // a fixed value is not compounded

    // Replacing a row of the same id keeps one row; removing an absent id refreshes nothing.
    heal[3] = 70;
    role->AddBuffAttr(4, heal, false);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 1140);
    trace.lines.clear();
    // The empty trace proves that no refresh ran, since a refresh raises an event for each
    // attribute.
    role->RemoveBuffAttr(77);
    EXPECT_TRUE(trace.lines.empty());
    role->RemoveBuffAttr(4);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 1070);
}

// Contrasts two ways of stacking: the guild boss buff is stored under the fixed id 101, so setting
// it again overwrites it, while AddPassiveAttr adds to a running total.
TEST_F(RoleAttrUpdate, GuildBossRowReplacesItselfAndPassiveBonusesAddUp) {
    role->SetGuildBossAddBuff(3);
    role->SetGuildBossAddBuff(3);
    EXPECT_EQ(role->buffAttrs.Count(), 1u);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 1070 + 321);  // 30 %, not 60 %
    EXPECT_EQ(role->GetAttr(RoleAttrType::Hti), 1070);
    ASSERT_NE(role->buffAttrs.Find(101), nullptr);

    role->AddPassiveAttr(3, 5);
    role->AddPassiveAttr(3, 5);
    EXPECT_EQ(role->passiveAttr[3], 10);
    // Passive bonuses enter the fixed row when InitAttr sums it: 1070 + 10 = 1080.
    role->InitAttr();
    EXPECT_EQ(role->GetFixedAttr(RoleAttrType::PAtk), 1080);
    role->RemovePassiveAttr();
    EXPECT_EQ(role->passiveAttr[3], 0);
}

// PAtk gets a different amount from each source, so a missing or doubled one would change the
// total of 1700.
TEST_F(RoleAttr, FixedAttributesSumEverySourceAndCombatIsTaken) {
    LoadGear();
    Skills({SkillRow(23, 2, 24)});
    Load(Tables().heroConfigMap,
         {Row(kHero, "\"attrs\":" + Ints(Values(10000)) + ",\"level\":1,\"role_type\":3,\"equip_one\":61")});
    std::array<int32_t, 32> weights{};
    // Only PAtk is weighted, which is enough to make Combat differ from 0.
    weights[3] = 20000;
    AttrUtil::Init(weights);
    RoleBaseData data = Record(kHero);
    data.otherAttr = {{3, 1, 80}};
    data.equips = {Wear(0, 1)};
    data.heroExclusiveLv = 1;
    auto role = HeroRole::Create(CampType::Atk, data);
    AttrRow extra{};
    extra[3] = 160;
    role->SetTemp(&extra, nullptr);
    EXPECT_EQ(role->GetFixedAttr(RoleAttrType::PAtk), 1070 + 350 + 40 + 80 + 160);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), role->GetFixedAttr(RoleAttrType::PAtk));
    EXPECT_EQ(role->ExclusiveEquip->Lv, 1);
    EXPECT_EQ(role->Combat, AttrUtil::FormatAttrCombat(role->attributes));
    EXPECT_NE(role->Combat, 0);
    // The weights are static and would otherwise carry over into later tests.
    AttrUtil::attrCombat = {};
}

TEST_F(RoleAttr, UpdateDataRebuildsBaseExtrasAndGearFromANewerRecord) {
    LoadGear();
    Skills({SkillRow(11, 1, 2, "\"unlock\":[1,5],\"fight\":[0,0],\"subskill\":[[],[]]")});
    Load(Tables().heroConfigMap, {Row(kHero, "\"attrs\":" + Ints(Values(10000)) + ",\"skillArray\":[11]")});
    Load(Tables().heroAttrConfigMap, {Row(20200001, "\"lv\":1,\"attrs\":" + Ints(Values(1000))),
                                      Row(20200005, "\"lv\":5,\"attrs\":" + Ints(Values(2000)))});
    RoleBaseData data = Record(kHero);
    data.HGradeInt = 1;
    data.otherAttr = {{3, 2, 500}};
    data.equips = {Wear(0, 1)};
    auto role = HeroRole::Create(CampType::Atk, data);
    // 53 is 5 % of 1070. Passing the same record again must not add the extra or the piece a
    // second time.
    role->UpdateData(data);  // nothing changed: attributes only
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 1070 + 53 + 350);
    const auto piece = role->Equipments->Equips[0];

    // Level 5: the groups take the new tier, the base the level row, the extra is rebuilt (not
    // added again); the same piece is kept.
    data.HGradeInt = 5;
    data.RoleAttrType = {5};
    role->UpdateData(data);
    EXPECT_EQ(role->skills[0]->UnlockLv, 5);
    // 10000 x (2000 x 10500 + 200000) / 1e8 = 2120, and the 5 % extra follows the new base: 106.
    EXPECT_EQ(role->GetBaseAttr(RoleAttrType::PAtk), 2120);
    EXPECT_EQ(role->otherAddAttr[3], 106);
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 2120 + 106 + 350);
    // Compared by pointer: with the same goods and stars the same object is kept, not an equal
    // copy.
    EXPECT_EQ(role->Equipments->Equips[0], piece);

    // A piece with other stars replaces it; an empty record empties the slot; slot 6 only opens.
    data.equips = {Wear(0, 1, 1), Wear(6, 9)};
    data.equips[1].isOpen = true;
    role->UpdateData(data);
    EXPECT_NE(role->Equipments->Equips[0], piece);
    // The new piece has one star, so it brings 350 x 1.1 = 385.
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 2120 + 106 + 385);
    EXPECT_TRUE(role->Equipments->Sorts[6]);
    EXPECT_EQ(role->Equipments->Equips[6], nullptr);
    role->UpdateEquip(WearInfo{0, false, nullptr});
    role->InitAttr();
    EXPECT_EQ(role->GetAttr(RoleAttrType::PAtk), 2120 + 106);

    // A quality change alone rebuilds the base too.
    data.equips.clear();
    data.HGradeClass = 0;
    role->UpdateData(data);
    // Quality 0 has no growth, which leaves the level row at the config ratio: 10000 x 2000 /
    // 10000 = 2000.
    EXPECT_EQ(role->GetBaseAttr(RoleAttrType::PAtk), 2000);

    // Only the flag differs between the two records for slot 7; a negative slot throws even with
    // the flag off.
    EXPECT_THROW(role->UpdateEquip(WearInfo{7, true, nullptr}), BattleError);
    role->UpdateEquip(WearInfo{7, false, nullptr});  // past the piece slots: nothing to do
    EXPECT_THROW(role->UpdateEquip(WearInfo{-1, false, nullptr}), BattleError);
}

// ---- start values ----

class RoleStart : public RoleAttr {
protected:
    // The record asks for half the HP and a quarter of the rage, per 10000, but SetTemp applies
    // them by battle type, so Ctrl is set before the caller runs SetTemp. The role gets a plain
    // pointer, so the caller has to keep game alive while the role is used.
    std::shared_ptr<HeroRole> Placed(CampType camp, int32_t unid, std::shared_ptr<GameCtrl>& game,
                                     bool wear = false) {
        RoleBaseData data = Record(unid);
        if (wear) data.equips = {Wear(0, 1)};
        data.hpRatio = 5000;
        data.energyRatio = 2500;
        auto role = HeroRole::Create(camp, data);
        role->Ctrl = game.get();
        return role;
    }
};

TEST_F(RoleStart, StartHpAndRageByBattleType) {
    Load(Tables().levelConfigMap, {Row(1101, "\"level_energy\":300,\"level_energy2\":700")});
    struct Case {
        const char* what;
        bool inDungeon;
        int32_t type;
        CampType camp;
        int32_t wantHp, wantRage;
    };
    // 535 is 1070 x 5000 / 10000, and 267 is 1070 x 2500 / 10000 = 267.5, cut. In a chapter the
    // rage comes from the level row instead, by camp.
    const Case cases[] = {
        {"outside a dungeon: HP filled, rage as built", false, 3, CampType::Atk, 1070, 1070},
        {"trial battle: HP filled", true, 999, CampType::Atk, 1070, 1070},
        {"chapter, attacker: level_energy", true, 0, CampType::Atk, 535, 300},
        {"chapter, defender: level_energy2", true, 0, CampType::Def, 535, 700},
        {"other dungeon battles: rage ratio", true, 5, CampType::Atk, 535, 267},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = Battle();
        battleCtrl->inDungeon = c.inDungeon;
        battleCtrl->type = c.type;
        battleCtrl->chapterId = 1101;
        auto role = Placed(c.camp, c.camp == CampType::Atk ? kHero : kMonster, game);
        role->SetTemp(nullptr, nullptr);
        EXPECT_TRUE(role->isInitHp);
        EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentHP), c.wantHp);
        EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentRage), c.wantRage);
    }
    auto game = Battle();
    battleCtrl->inDungeon = true;
    battleCtrl->chapterId = 4;  // no such level row
    auto role = Placed(CampType::Atk, kHero, game);
    EXPECT_THROW(role->SetTemp(nullptr, nullptr), BattleError);
}

// The first SetTemp fills in the start values; the later call carries the current HP and rage over
// and only clamps them to the new maxima, here 1070 - 400 = 670.
TEST_F(RoleStart, ALaterSetTempKeepsHpAndRageAfterRebuildingWithTheClamp) {
    auto game = Battle();
    auto role = Placed(CampType::Atk, kHero, game);
    role->SetTemp(nullptr, nullptr);
    role->UpdateAttr(RoleAttrType::CurrentHP, 900);
    role->UpdateAttr(RoleAttrType::CurrentRage, 40);
    AttrRow lower{};
    lower[2] = -400;  // MaxHP now 670, below the kept 900
    role->SetTemp(&lower, nullptr);
    EXPECT_EQ(role->GetAttr(RoleAttrType::MaxHP), 670);
    EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentHP), 670);
    EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentRage), 40);
    // A null row keeps the battle row as it was.
    role->SetTemp(nullptr, nullptr);
    EXPECT_EQ(role->addAttrs[2], -400);
}

TEST_F(RoleStart, SetTempRebuildsPassivesFromTheBattleAndGearSkills) {
    // 21 passive (trigger 14), 22 active (dropped), 23 passive brought by the equipment piece.
    Skills({SkillRow(21, 2, 14), SkillRow(22, 1, 2), SkillRow(23, 2, 24)});
    LoadGear();
    auto game = Battle();
    auto role = Placed(CampType::Atk, kHero, game, true);
    const std::vector<int32_t> extra = {21, 22};
    rules->calls.clear();
    role->SetTemp(nullptr, &extra);
    EXPECT_EQ(role->addSkills, (std::vector<int32_t>{21, 22, 23}));
    ASSERT_EQ(role->addPassiveSkills.size(), 2u);
    EXPECT_EQ(role->addPassiveSkills[0]->Id, 21);
    EXPECT_EQ(role->addPassiveSkills[1]->Id, 23);
    ASSERT_NE(role->passiveMap.Find(24), nullptr);
    // Only the trigger 14 passive is set off by SetTemp; 23, on trigger 24, is filed in passiveMap
    // and waits.
    EXPECT_EQ(rules->calls, (std::vector<std::string>{"Trig 14"}));
    // Unlike a null attribute row, which keeps the old row, a null skill list drops the battle's
    // skills; 23 stays because the piece is still worn.
    role->SetTemp(nullptr, nullptr);
    EXPECT_EQ(role->addSkills, (std::vector<int32_t>{23}));
    EXPECT_EQ(role->addPassiveSkills.size(), 1u);
}

// Both roles are registered with RoleCtrl while neither has a passive on trigger 20. The test then
// adds one and takes it away again, checking that the broadcast follows the current passives and
// not those held at registration.
TEST_F(RoleStart, HurtBroadcastsReachPassivesGainedOrLostAfterRegistration) {
    // 31: a passive on another role's hurt (trigger 20) with a 5 s cooldown, started by running.
    Skills({SkillRow(31, 2, 20, "\"cooldown\":5000")});
    auto game = Battle();
    auto registry = std::make_shared<RoleCtrl>(*game);
    game->RoleCtrl = registry;
    auto hearer = Placed(CampType::Atk, kHero, game), hurt = Placed(CampType::Def, kMonster, game);
    for (auto& r : {hearer, hurt}) {
        r->SetTemp(nullptr, nullptr);
        registry->AddBattleRole(r);
    }
    registry->Update(LFloat(true, 50));
    const auto hurtOnce = [&] { hurt->DispatchEvent(B_EventType::BATTLE_ONHURT, std::any(std::shared_ptr<BattleEffectInfo>{})); };
    // A run puts the group on its 5 s cooldown, so CanExe turning false is the sign that the
    // passive was started. The null check covers the time when the hearer has no passive on
    // trigger 20.
    const auto ran = [&] {
        const auto* list = hearer->passiveMap.Find(20);
        return list && !list->empty() && !(*list)[0]->CanExe();
    };
    hurtOnce();  // nobody hears it: counted so
    const std::vector<int32_t> gained = {31};
    hearer->SetTemp(nullptr, &gained);
    ASSERT_NE(hearer->passiveMap.Find(20), nullptr);
    // Gaining the passive must not replay the hurt raised before it was there.
    EXPECT_FALSE(ran());
    hurtOnce();
    EXPECT_TRUE(ran());
    hearer->SetTemp(nullptr, nullptr);  // lost again: the broadcast runs nothing and breaks nothing
    EXPECT_EQ(hearer->passiveMap.Find(20), nullptr);
    hurtOnce();
    registry->Dispose();
}

}  // namespace
}  // namespace Corvane
