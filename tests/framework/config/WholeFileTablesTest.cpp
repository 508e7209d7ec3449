/*
 * Loads whole JSON texts into the config tables and checks the returned ConfigStatus, the lookups
 * and the log lines caught by the shared fixture. Two kinds of bad input are told apart. A value
 * of the wrong type, a repeated key or broken JSON fails the load and leaves the table empty,
 * while an attribute id out of range or a scene list that is too short costs just its own row and
 * a log line. ConstDefine::BattleTypeTeamCount and AttributeConfigMap::AttrUtilInit are static and
 * outlast a table, so the tests that use them clear or reset them.
 */
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "framework/config/AttributeConfigMap.h"
#include "framework/config/CampConfigMap.h"
#include "framework/config/CampHaloConfigMap.h"
#include "framework/config/ConstDefine.h"
#include "framework/config/DiscreteDataConfigMap.h"
#include "framework/config/MapMapModelConfigMap.h"
#include "framework/config/SceneConfigMap.h"

namespace Corvane {
namespace {

using WholeFileTables = ConfigTest::LogCapture;
using Channel = ConfigLog::Channel;
using Level = ConfigLog::Level;

TEST_F(WholeFileTables, LookupsAreKeyedByARowFieldAndMissesLogTheirOwnLine) {
    // The layout does not matter to these tables: one line, and ids unlike the key field.
    CampConfigMap camps;
    // The key comes from a field of the row: the row named 101 is found under its type 1, and the
    // halo row named 9 under its camp 3.
    ASSERT_TRUE(camps.Initialize(R"({"101":{"id":101,"type":1,"buff":7},"102":{"id":102,"type":2}})"));
    CampHaloConfigMap halos;
    ASSERT_TRUE(halos.Initialize(R"({"9":{"id":9,"camp":3,"number":[3,5],"buff":[[[3,2,500]]]}})"));
    DiscreteDataConfigMap data;
    ASSERT_TRUE(data.Initialize("{\n\"4\": {\"id\":4,\"param\":[[1,2],[3]]}\n}"));

    ASSERT_NE(camps.GetConfig(1), nullptr);
    EXPECT_EQ(camps.GetConfig(1)->buff, 7);
    EXPECT_EQ(camps.GetConfig(2)->id, 102);
    ASSERT_NE(halos.GetConfig(3), nullptr);
    EXPECT_EQ(halos.GetConfig(3)->buff, (IntArray3{{{3, 2, 500}}}));
    ASSERT_NE(data.GetConfig(4), nullptr);
    EXPECT_EQ(*data.GetConfig(4), (IntArray2{{1, 2}, {3}}));
    EXPECT_TRUE(lines.empty());

    // 101 and 9 are the rows' names and ids, so a table keyed by either would find them here. Data
    // 5 is simply absent.
    EXPECT_EQ(camps.GetConfig(101), nullptr);
    EXPECT_EQ(halos.GetConfig(9), nullptr);
    EXPECT_EQ(data.GetConfig(5), nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].message, "no camp id:101");
    EXPECT_EQ(lines[1].message, "no camphalo type:9");
    EXPECT_EQ(lines[2].message, "no data id:5");
    // The level belongs to the table: a missing halo is an Error, the other two misses are Info.
    EXPECT_EQ(lines[0].level, Level::Info);
    EXPECT_EQ(lines[1].level, Level::Error);
    EXPECT_EQ(lines[2].level, Level::Info);
    for (const auto& l : lines) EXPECT_EQ(l.channel, Channel::Deferred);
}

TEST_F(WholeFileTables, BattleModesFillTheTeamCountsAndARepeatedTypeStopsTheLoad) {
    // The map is static and compared exactly below, so entries left by an earlier load would break
    // the comparison.
    ConstDefine::BattleTypeTeamCount.clear();
    MapMapModelConfigMap modes;
    const std::string good =
        "{\n\"1\": {\"id\":1,\"num_team\":3,\"small_time\":[[0,30000]]},\n\"2\": "
        "{\"id\":2,\"num_team\":1}\n}";
    ASSERT_TRUE(modes.Initialize(good));
    EXPECT_EQ(ConstDefine::BattleTypeTeamCount, (std::unordered_map<int32_t, int32_t>{{1, 3}, {2, 1}}));
    EXPECT_EQ(modes.GetMapModelConfig(1)->small_time, (IntArray2{{0, 30000}}));

    // Loading again without Dispose, as a retried start-up does, must not trip over itself.
    ASSERT_TRUE(modes.Initialize(good));
    // The second load sets the same two ids again, so the count stays at 2 and neither id is taken
    // for a duplicate.
    EXPECT_EQ(ConstDefine::BattleTypeTeamCount.size(), 2u);

    const ConfigStatus repeated =
        modes.Initialize("{\n\"1\": {\"id\":1,\"num_team\":3},\n\"x\": {\"id\":1,\"num_team\":2}\n}");
    EXPECT_FALSE(repeated.ok);
    EXPECT_EQ(repeated.line, 3u);
    EXPECT_NE(repeated.message.find("duplicate key 1"), std::string::npos) << repeated.message;
    // The first row was valid, yet it is gone too: a failed load keeps nothing.
    EXPECT_EQ(modes.Count(), 0u);

    // The failed load left the table empty, so it is filled again to give Dispose something to
    // clear.
    ASSERT_TRUE(modes.Initialize(good));
    modes.Dispose();
    EXPECT_TRUE(ConstDefine::BattleTypeTeamCount.empty());
    EXPECT_EQ(modes.GetMapModelConfig(1), nullptr);
    // The earlier lookup of type 1 found its row and logged nothing, so the one match comes from
    // the lookup after Dispose.
    EXPECT_EQ(Matching("no map type:1").size(), 1u);
}

TEST_F(WholeFileTables, AFileOrRowThatDoesNotConvertStopsTheLoadWithItsLine) {
    struct Case {
        const char* text;
        // Line of the failing row counted from 1, or 0 when the text fails as a whole.
        std::size_t line;
        const char* part;
    };
    const Case cases[] = {
        {"{\n\"1\": {\"id\":1,\"type\":1},\n\"2\": {\"id\":2,\"type\":\"2\"}\n}", 3, "row 2: field type"},
        {"{\n\"1\": {\"id\":1,\"type\":1},\n\"2\": [1]\n}", 3, "row 2: expected an object"},
        {"{\n\"1\": {\"id\":1,\"type\":1},\n", 0, ""},  // cut short
        {"[1,2]", 0, "expected an object of rows"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CampConfigMap camps;
        // A good row goes in first, so a count of 0 after the failed load shows that the old
        // content was dropped.
        ASSERT_TRUE(camps.Initialize(R"({"1":{"type":5}})"));
        const ConfigStatus status = camps.Initialize(c.text);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.line, c.line);
        EXPECT_NE(status.message.find(c.part), std::string::npos) << status.message;
        EXPECT_EQ(camps.Count(), 0u);
    }
}

TEST_F(WholeFileTables, AttributeWeightsAreIndexedByTypeAndBadTypesAreRefused) {
    std::vector<int32_t> handed;
    // The span is only a view, so the hook copies the weights to compare them after the load.
    AttributeConfigMap::AttrUtilInit = [&](std::span<const int32_t> w) { handed.assign(w.begin(), w.end()); };
    AttributeConfigMap attributes;
    attributes.SetTableName("attribute.conf");
    ASSERT_TRUE(
        attributes.Initialize("{\n\"1\": {\"id\":0,\"fight\":5},\n\"2\": {\"id\":31,\"fight\":9},\n\"3\": "
                              "{\"id\":32,\"fight\":1},\n"
                              "\"4\": {\"id\":-1,\"fight\":1},\n\"5\": {\"id\":3,\"fight\":4}\n}"));
    // The hook refers to the local vector above, so it must be removed before this test returns or
    // a later load would write through a dead reference.
    AttributeConfigMap::AttrUtilInit = nullptr;

    // The slot is the id field, not the row name: row 1 has id 0 and fills slot 0. Ids 0 and 31
    // are the two ends of the range, 32 and -1 lie just outside it, and slots without a row stay
    // 0.
    std::vector<int32_t> want(32, 0);
    want[0] = 5;
    want[31] = 9;
    want[3] = 4;
    EXPECT_EQ(attributes.GetAttrCombat(), want);
    EXPECT_EQ(handed, want);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].message.find("attribute.conf: row 3 (line 4) field id: attribute 32 outside 0..31"),
              std::string::npos)
        << lines[0].message;
    attributes.Dispose();
    // After Dispose the weights are an empty vector, not 32 zeros.
    EXPECT_TRUE(attributes.GetAttrCombat().empty());
}

// Builds one scene row in which only the three passed fields vary. The other lists hold six full
// points, so a refusal can be traced to an argument.
std::string SceneRow(const std::string& type, const std::string& leftbirth, const std::string& center,
                     const std::string& side) {
    const std::string six = "[[1,2,3],[4,5,6],[7,8,9],[10,11,12],[13,14,15],[16,17,18]]";
    return "\"" + type + "\": {\"type\":" + type + ",\"leftbirthList\":" + leftbirth +
           ",\"leftarryList\":" + six + ",\"rightbirthList\":" + six + ",\"rightarryhList\":" + six +
           ",\"neutralList\":" + six + ",\"center\":" + center + ",\"baseY\":1500,\"side\":" + side + "}";
}

TEST_F(WholeFileTables, ScenePointsAreRawFixedPointValuesAndShortListsAreRefused) {
    // The last point has four numbers. The extra 99 is ignored and scene 1 still loads, as the
    // check of point 5 shows.
    const std::string points = "[[1000,0,-2500],[1,1,1],[2,2,2],[3,3,3],[4,4,4],[5,5,5,99]]";
    SceneConfigMap scenes;
    scenes.SetTableName("scene.conf");
    // Rows 2 to 5 have one defect each: a list of one point, a center of two numbers, a side of
    // three, and a list whose third point has two numbers. The load itself still succeeds.
    ASSERT_TRUE(scenes.Initialize(
        "{\n" + SceneRow("1", points, "[7,8,9]", "[-9000,9000,-5000,5000]") + ",\n" +
        SceneRow("2", "[[1,2,3]]", "[0,0,0]", "[1,2,3,4]") + ",\n" +
        SceneRow("3", points, "[0,0]", "[1,2,3,4]") + ",\n" + SceneRow("4", points, "[0,0,0]", "[1,2,3]") +
        ",\n" + SceneRow("5", "[[1,2,3],[1,2,3],[1,2],[1,2,3],[1,2,3],[1,2,3]]", "[0,0,0]", "[1,2,3,4]") +
        "\n}"));
    const auto scene = scenes.GetConfig(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->baseY._val, 1500);  // 1.5
    EXPECT_EQ(scene->leftbirthList[0]._x, 1000);
    EXPECT_EQ(scene->leftbirthList[0]._y, 0);
    EXPECT_EQ(scene->leftbirthList[0]._z, -2500);
    EXPECT_EQ(scene->leftbirthList[5]._z, 5);
    EXPECT_EQ(scene->neutralList[5]._x, 16);
    EXPECT_EQ(scene->center._z, 9);
    EXPECT_EQ(scene->side[1]._val, 9000);
    EXPECT_EQ(scene->side[3]._val, 5000);

    // A refused row is left out altogether, so no caller gets a scene with half-filled lists.
    for (int type : {2, 3, 4, 5}) EXPECT_EQ(scenes.GetConfig(type), nullptr) << type;
    EXPECT_EQ(Matching("scene.conf: row 2 (type 2) field leftbirthList").size(), 1u);
    EXPECT_EQ(Matching("scene.conf: row 3 (type 3) field center").size(), 1u);
    EXPECT_EQ(Matching("scene.conf: row 4 (type 4) field side").size(), 1u);
    EXPECT_EQ(Matching("scene.conf: row 5 (type 5) field leftbirthList").size(), 1u);
    EXPECT_EQ(lines.size(), 4u);  // the misses themselves are silent
}

}  // namespace
}  // namespace Corvane
