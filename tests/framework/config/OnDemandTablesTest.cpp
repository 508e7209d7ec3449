#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ConfigTestSupport.h"
#include "framework/config/GameLevelMap.h"
#include "framework/config/HeroAttrConfigMap.h"
#include "framework/config/HeroConfigMap.h"
#include "framework/config/HeroQualityUpMap.h"
#include "framework/config/SkillConfigMap.h"
#include "framework/config/WarAddConfigMap.h"

namespace Corvane {
namespace {

using OnDemandTables = ConfigTest::LogCapture;

std::string File(std::initializer_list<std::string> rows) {
    std::string text = "{\n";
    std::size_t i = 0;
    for (const auto& r : rows) text += r + (++i < rows.size() ? ",\n" : "\n");
    return text + "}\n";
}

TEST_F(OnDemandTables, RowsConvertOnceAndAreSharedReadOnly) {
    HeroConfigMap heroes(1);
    heroes.SetTableName("hero.conf");
    ASSERT_TRUE(heroes.Initialize(File({
        R"("10001": {"id":10001,"image":1001,"skillArray":[3,-2147483648,2147483647],"attrs":null,)"
        R"("admission_effects":"fx/\"in\".ab","mode_size":1000,"unknown":{"deep":[1,2]}})",
    })));
    EXPECT_EQ(heroes.CachedCount(), 0u);  // nothing converted at load

    const auto first = heroes.GetHeroConfig(10001);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->image, 1001);
    EXPECT_EQ(first->skillArray, (IntArray{3, -2147483647 - 1, 2147483647}));
    EXPECT_TRUE(first->attrs.empty());  // null leaves the array empty
    EXPECT_EQ(first->admission_effects, "fx/\"in\".ab");
    EXPECT_EQ(first->camp, 0);  // absent from the row: default
    EXPECT_EQ(heroes.GetHeroConfig(10001).get(), first.get());
    static_assert(std::is_same_v<decltype(first), const std::shared_ptr<const HeroConfig>>);

    // Dispose drops the converted records only: the next lookup converts the kept row again.
    heroes.Dispose();
    EXPECT_EQ(heroes.CachedCount(), 0u);
    const auto again = heroes.GetHeroConfig(10001);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(again->skillArray, first->skillArray);
    EXPECT_EQ(first->image, 1001);  // a caller's record outlives the cache
    EXPECT_TRUE(lines.empty());
}

TEST_F(OnDemandTables, AbsentIdsAnswerNothingCachedWithoutALogLine) {
    HeroConfigMap heroes(2);
    ASSERT_TRUE(heroes.Initialize(File({R"("1": {"id":1})", R"("7": [1,2])"})));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(heroes.GetHeroConfig(99), nullptr);
        EXPECT_EQ(heroes.CachedCount(), 0u);  // without a row there is nothing to convert, ever
    }
    EXPECT_EQ(heroes.GetHeroConfig(7), nullptr);  // an empty row text: converted once, fails once
    EXPECT_EQ(heroes.GetHeroConfig(7), nullptr);
    EXPECT_EQ(heroes.CachedCount(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    lines.clear();
    EXPECT_TRUE(lines.empty());
}

TEST_F(OnDemandTables, RowsThatDoNotConvertAnswerNothingWithOneLine) {
    struct Case {
        const char* row;
        const char* why;
    };
    const Case cases[] = {
        {R"("1": {"id":1.0})", "id"},  // integers are read exactly, never as floats
        {R"("1": {"id":2147483648})", "outside 32 bits"},
        {R"("1": {"image":"1001"})", "image"},
        {R"("1": {"skillArray":[1,"2"]})", "skillArray"},
        {R"("1": {"skillArray":5})", "skillArray"},
        {R"("1": {"id":1,)", "1"},             // broken JSON, cut after no '}'
        {R"("1": {"id":1}} {"x":2})", "1"},    // trailing text
        {R"("1": [1,{"a":2}])", "structure"},  // cut after its last brace, the array is broken
        {R"("1": 7)", "empty row"},            // no '}' at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        lines.clear();
        HeroConfigMap heroes(1);
        heroes.SetTableName("hero.conf");
        ASSERT_TRUE(heroes.Initialize(File({c.row})));
        EXPECT_EQ(heroes.GetHeroConfig(1), nullptr);
        EXPECT_EQ(heroes.GetHeroConfig(1), nullptr);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].channel, ConfigLog::Channel::Engine);
        EXPECT_EQ(lines[0].level, ConfigLog::Level::Error);
        EXPECT_NE(lines[0].message.find("hero.conf: row 1 does not convert"), std::string::npos)
            << lines[0].message;
        EXPECT_NE(lines[0].message.find(c.why), std::string::npos) << lines[0].message;
    }
}

TEST_F(OnDemandTables, NestedArraysAndStringArraysConvert) {
    SkillConfigMap skills;
    ASSERT_TRUE(skills.Initialize(File({
        R"("200001": {"id":200001,"odds":[[10000,8000],[],null],"cast_action":["attack","skill01"],)"
        R"("bullet_image":null,"damage_value":[1,2]})",
    })));
    const auto s = skills.GetConfig(200001);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->odds, (IntArray2{{10000, 8000}, {}, {}}));
    EXPECT_EQ(s->cast_action, (StringArray{"attack", "skill01"}));
    EXPECT_EQ(s->bullet_image, "");

    WarAddConfigMap war;
    ASSERT_TRUE(war.Initialize(File({R"("5": {"id":5,"addInfo":[[[3,2,500]],[[2,2,800],[1,1,1]]]})"})));
    const auto w = war.GetConfig(5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->addInfo, (IntArray3{{{3, 2, 500}}, {{2, 2, 800}, {1, 1, 1}}}));
}

TEST_F(OnDemandTables, TextOutsideATableConvertsFromACopy) {
    const std::string text = R"({"id":7,"eff_group":[1,2],"cast_action":["a"]})";
    SkillConfig record;
    std::string why;
    ASSERT_TRUE(ConvertConfigRow(PaddedText(), text, record, why)) << why;
    EXPECT_EQ(record.id, 7);
    EXPECT_EQ(record.eff_group, (IntArray{1, 2}));
    EXPECT_FALSE(ConvertConfigRow(PaddedText(), std::string_view(text).substr(0, 10), record, why));
}

// The start-up hands each table the text asset's own bytes, with nothing readable behind them:
// the table keeps those bytes (no copy) and reads in place only rows with the reader's padding
// still inside the text; the rows near the end are copied first (a read past the text would be
// a sanitizer report here, the buffer being exactly as long as the text).
TEST_F(OnDemandTables, ASharedTextIsKeptAsItIsAndItsLastRowsConvertWithoutReadingPastIt) {
    std::string rows;
    for (int id = 1; id <= 40; ++id)
        rows += "\"" + std::to_string(id) + "\": {\"id\":" + std::to_string(id) + ",\"eff_group\":[" +
                std::to_string(id) + "]},\n";
    const std::string text = "{\n" + rows + "\"41\": {\"id\":41}\n}";  // no line end, no padding
    auto exact = std::make_shared<const std::vector<char>>(text.begin(), text.end());
    std::weak_ptr<const std::vector<char>> watch = exact;
    SkillConfigMap skills;
    ASSERT_TRUE(skills.InitializeShared({exact, std::string_view(exact->data(), exact->size())}));
    exact.reset();
    ASSERT_FALSE(watch.expired());  // the table holds the text itself
    {
        const auto held = watch.lock();
        ASSERT_TRUE(skills.RowText(41));
        EXPECT_GE(skills.RowText(41)->data(), held->data());
        EXPECT_LT(skills.RowText(41)->data(), held->data() + held->size());
    }
    for (int id = 1; id <= 41; ++id) {
        SCOPED_TRACE(id);
        const auto s = skills.GetConfig(id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->id, id);
    }
    EXPECT_EQ(skills.GetConfig(40)->eff_group, (IntArray{40}));

    ASSERT_TRUE(skills.Initialize(File({R"("1": {"id":1})"})));  // a later load lets it go
    EXPECT_TRUE(watch.expired());
}

TEST_F(OnDemandTables, ALoadReplacesRowsAndRecordsAndAFailedLoadLeavesNone) {
    GameLevelMap levels;
    ASSERT_TRUE(levels.Initialize(File({R"("1101": {"id":1101,"chapter":1,"scene":"a"})"})));
    ASSERT_NE(levels.GetLevelConfig(1101), nullptr);
    ASSERT_TRUE(levels.Initialize(File({R"("1102": {"id":1102,"chapter":1})"})));
    EXPECT_EQ(levels.GetLevelConfig(1101), nullptr);
    EXPECT_NE(levels.GetLevelConfig(1102), nullptr);
    EXPECT_EQ(levels.GetChapterList(1), nullptr);  // nothing fills the chapter lists

    EXPECT_FALSE(levels.Initialize(File({R"("1": {})", R"("1": {})"})));
    EXPECT_EQ(levels.RowCount(), 0u);
    EXPECT_EQ(levels.GetLevelConfig(1102), nullptr);
}

TEST_F(OnDemandTables, LevelAttributesAreTheCallersOwnCopyUnderTheTypesOffset) {
    const std::string attrs32 =
        "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]";
    struct Case {
        int32_t type;
        int32_t key;
    };
    for (const Case c : {Case{1, 20200035}, Case{2, 21500035}, Case{3, 21800035}}) {
        SCOPED_TRACE(c.type);
        HeroAttrConfigMap table(c.type);
        const std::string id = std::to_string(c.key);
        ASSERT_TRUE(table.Initialize(
            File({"\"" + id + "\": {\"id\":" + id + ",\"lv\":35,\"attrs\":" + attrs32 + "}"})));
        AttrRow a = table.GetHeroAttr(35);
        const AttrRow b = table.GetHeroAttr(35);
        EXPECT_EQ(a[0], 1);
        EXPECT_EQ(a[31], 32);
        EXPECT_EQ(a, b);
        a[3] = -1;  // changing one copy changes no other
        EXPECT_EQ(table.GetHeroAttr(35)[3], 4);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(OnDemandTables, MissingOrShortAttributeRowsGiveZerosAndALine) {
    HeroAttrConfigMap table(2);
    table.SetTableName("monsterattribute.conf");
    ASSERT_TRUE(table.Initialize(File({R"("21500001": {"id":21500001,"attrs":[1,2,3]})"})));
    EXPECT_EQ(table.GetHeroAttr(1), AttrRow{});
    EXPECT_EQ(table.GetHeroAttr(2), AttrRow{});
    EXPECT_EQ(table.GetHeroAttr(2147483647), AttrRow{});  // the offset wraps instead of overflowing
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(
        lines[0].message.find("monsterattribute.conf: row 21500001 field attrs holds 3 values, 32 needed"),
        std::string::npos)
        << lines[0].message;
    EXPECT_NE(lines[1].message.find("no row 21500002"), std::string::npos) << lines[1].message;
}

TEST_F(OnDemandTables, GrowthPairsSetTheirAttributeALaterPairWinning) {
    HeroQualityUpMap heroes(1), devices(3);
    heroes.SetTableName("qualityup.conf");
    ASSERT_TRUE(heroes.Initialize(File({
        R"("21700004": {"id":21700004,"Growth":[[2,500],[3,800],[2,600]],"addGrowth":[[31,7],[32,1],[-1,5],[4],[],[5,9,9]]})",
    })));
    ASSERT_TRUE(devices.Initialize(File({R"("21900004": {"id":21900004,"Growth":[[0,11]]})"})));

    AttrRow want{};
    want[2] = 600;
    want[3] = 800;
    EXPECT_EQ(heroes.GetAttrUp(123, 4), want);
    EXPECT_TRUE(lines.empty());

    AttrRow wantAdd{};
    wantAdd[31] = 7;
    wantAdd[5] = 9;
    EXPECT_EQ(heroes.GetAttrUpAdd(0, 4), wantAdd);
    EXPECT_EQ(lines.size(), 4u);  // ids 32 and -1, a pair of one, an empty pair: each refused with a line
    EXPECT_EQ(Matching("qualityup.conf: row 21700004 field addGrowth").size(), 4u);

    AttrRow wantDevice{};
    wantDevice[0] = 11;
    EXPECT_EQ(devices.GetAttrUp(0, 4), wantDevice);
    lines.clear();
    EXPECT_EQ(devices.GetAttrUp(0, 5), AttrRow{});
    EXPECT_EQ(Matching("no row 21900005").size(), 1u);
}

}  // namespace
}  // namespace Corvane
