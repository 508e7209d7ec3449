/*
 * Runs the whole table set through ConfigMap with an in-memory source in place of the bundle.
 * Initialise comes first, then InitializeConfData asks the source for the tables in a fixed order,
 * stops at the first that is missing or bad, and gives back its references either way. The tests
 * replace or erase single files of a generated set, then compare the status, the files asked for
 * and the reference count. The last one checks what is left after Dispose.
 */
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "framework/config/ConfigMap.h"

namespace Corvane {
namespace {

using ConfigMapLoad = ConfigTest::LogCapture;
namespace Gen = ConfigGen;

// The positions matter beyond the first test: the counts expected after a failed load follow from
// them. For example, hero.conf is fifth, so a bad hero.conf ends the pass with 5 files loaded.
const std::vector<std::string> kLoadOrder = {"attribute.conf",
                                             "heroattribute.conf",
                                             "monsterattribute.conf",
                                             "chariotattribute.conf",
                                             "hero.conf",
                                             "monster.conf",
                                             "qualityup.conf",
                                             "chariotqualityupadd.conf",
                                             "model.conf",
                                             "duplication.conf",
                                             "skill.conf",
                                             "passiveaction.conf",
                                             "subskill.conf",
                                             "skilleffect.conf",
                                             "goods.conf",
                                             "equip.conf",
                                             "exclusive.conf",
                                             "waraddition.conf",
                                             "qualityshow.conf",
                                             "camp.conf",
                                             "camphalo.conf",
                                             "discretedata.conf",
                                             "mapmodule.conf",
                                             "scene.conf"};

TEST_F(ConfigMapLoad, TheGeneratedSetLoadsInOrderAndEveryNamedRowResolves) {
    ConfigMap map;
    map.Initialise();
    EXPECT_EQ(map.configCount, 24);
    ConfigTest::MemorySource source(Gen::Generate({}));
    ASSERT_TRUE(map.InitializeConfData(source));
    EXPECT_EQ(source.loaded, kLoadOrder);
    EXPECT_EQ(source.references, 0);  // every reference of the pass given back

    // The rows a hero names lead to rows of the other tables.
    const auto hero = map.heroConfigMap.GetHeroConfig(Gen::kFirstHeroId);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(map.modelConfigMap.GetModelConfig(hero->image), nullptr);
    ASSERT_NE(map.campConfigMap.GetConfig(hero->camp), nullptr);
    // Follows the ids from table to table: hero to skill group, group to subskills and passive
    // actions, subskill to effects. Both group fields are lists of steps, each a list of ids,
    // hence the nested loops. The id is streamed so that a failure names the broken link.
    for (int32_t groupId : hero->skillArray) {
        const auto group = map.skillGroupConfigMap.GetConfig(groupId);
        ASSERT_NE(group, nullptr) << groupId;
        for (const auto& step : group->subskill)
            for (int32_t subId : step) {
                const auto sub = map.skillConfigMap.GetConfig(subId);
                ASSERT_NE(sub, nullptr) << subId;
                for (int32_t effectId : sub->eff_group)
                    EXPECT_NE(map.skillEffectConfigMap.GetConfig(effectId), nullptr) << effectId;
            }
        for (const auto& step : group->passive_action)
            for (int32_t passiveId : step)
                EXPECT_NE(map.passiveActionConfigMap.GetConfig(passiveId), nullptr);
    }
    EXPECT_NE(map.monsterConfigMap.GetHeroConfig(Gen::kFirstMonsterId), nullptr);
    EXPECT_EQ(map.monsterAttrConfigMap.GetHeroAttr(3), map.monsterAttrConfigMap.GetHeroAttr(3));
    // This lookup is compared with a default AttrRow, not with null, so an entry without values
    // would fail here.
    EXPECT_NE(map.heroQualityUpMap.GetAttrUp(0, 2), AttrRow{});
    EXPECT_NE(map.mapMapModelConfigMap.GetMapModelConfig(1), nullptr);
    EXPECT_NE(map.sceneConfigMap.GetConfig(1), nullptr);
    EXPECT_EQ(map.attributeConfigMap.GetAttrCombat().size(), 32u);
    // A missed lookup or a row that does not convert would be logged, so the walk above must leave
    // no lines.
    EXPECT_TRUE(lines.empty());
}

TEST_F(ConfigMapLoad, ABadTableStopsTheLoadNamesFileAndLineAndGivesBackTheReferences) {
    struct Case {
        const char* file;
        std::string text;
        std::string want;
        // Number of files asked for, with the bad one included.
        std::size_t loaded;
    };
    // The two duplicates differ. In hero.conf the row id itself repeats, while in mapmodule.conf
    // the row ids 1 and 2 are distinct and the id field inside the rows repeats, so that table is
    // keyed by the field. The attribute.conf case has a string where a number belongs, and the
    // load itself reports it.
    const Case cases[] = {
        {"hero.conf", "{\n\"1\": {\"id\":1},\n\"1\": {\"id\":1}\n}", "hero.conf line 3: duplicate id 1", 5},
        {"subskill.conf", "{\r\n\"2x\": {}\r\n}", "subskill.conf line 2: id \"2x\" is not a 32-bit integer",
         13},
        {"mapmodule.conf", "{\n\"1\": {\"id\":1},\n\"2\": {\"id\":1}\n}",
         "mapmodule.conf line 3: duplicate key 1", 23},
        {"attribute.conf", "{\"1\": {\"id\":\"0\"}}", "attribute.conf line 1: row 1: field id", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ConfigMap map;
        map.Initialise();
        ConfigTest::MemorySource source(Gen::Generate({}));
        // Only this file is replaced, so the tables before it load well and the pass gets as far
        // as the bad one.
        source.assets[c.file] = c.text;
        const ConfigStatus status = map.InitializeConfData(source);
        EXPECT_FALSE(status.ok);
        // rfind with position 0 tests for a prefix, since a message may go on after the expected
        // part.
        EXPECT_EQ(status.message.rfind(c.want, 0), 0u) << status.message;
        EXPECT_EQ(source.loaded.size(), c.loaded);  // nothing after the bad table is loaded
        EXPECT_EQ(source.references, 0);

        // Mended content loads on a retry without Dispose.
        ConfigTest::MemorySource fixed(Gen::Generate({}));
        // The streamed call runs only when the check fails, and then loads the set once more to
        // get its message.
        EXPECT_TRUE(map.InitializeConfData(fixed)) << map.InitializeConfData(fixed).message;
    }
}

TEST_F(ConfigMapLoad, AMissingTableStopsTheLoad) {
    ConfigMap map;
    map.Initialise();
    ConfigTest::MemorySource source(Gen::Generate({}));
    source.assets.erase("camp.conf");
    const ConfigStatus status = map.InitializeConfData(source);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "camp.conf: missing from bundle battle_config");
    // camp.conf is twentieth in the load order, and the request for it counts although nothing is
    // found.
    EXPECT_EQ(source.loaded.size(), 20u);
    EXPECT_EQ(source.references, 0);
}

TEST_F(ConfigMapLoad, DisposeKeepsRawRowsAndEmptiesTheWholeFileTables) {
    ConfigMap map;
    map.Initialise();
    ConfigTest::MemorySource source(Gen::Generate({}));
    ASSERT_TRUE(map.InitializeConfData(source));
    // Held across Dispose on purpose: while the old row lives, a new one cannot get the same
    // address, so the pointer comparison below proves a fresh conversion.
    const auto before = map.skillEffectConfigMap.GetConfig(Gen::kFirstEffectId);
    ASSERT_NE(before, nullptr);
    map.Dispose();
    // Dispose drops the converted rows but keeps their source text, so the next GetConfig builds
    // an equal row without a reload.
    EXPECT_EQ(map.skillEffectConfigMap.CachedCount(), 0u);
    const auto after = map.skillEffectConfigMap.GetConfig(Gen::kFirstEffectId);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(after->eff_param, before->eff_param);
    EXPECT_EQ(map.campConfigMap.GetConfig(1), nullptr);
    EXPECT_TRUE(map.attributeConfigMap.GetAttrCombat().empty());
    // This table is reached without the map object, yet disposing the map empties it too.
    EXPECT_TRUE(ConstDefine::BattleTypeTeamCount.empty());
}

}  // namespace
}  // namespace Corvane
