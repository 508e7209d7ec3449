#include <gtest/gtest.h>

#include <filesystem>

#include "ConfigTestSupport.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/LogCapture.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/config/ConfigManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LDebug.h"

namespace Corvane {
namespace {

using Engine::LogLevel;

// The generated table set packed as the bundle "battle_config", read through the real bundle
// store; frames (and with them the global frame timer) stepped by the test.
class ConfigManagerLoad : public TestAssets::AssetsTest {
protected:
    ConfigManagerLoad() {
        for (const auto& f : ConfigGen::Generate({})) files.File("battle_config", f.name, f.text);
    }
    ~ConfigManagerLoad() override {
        if (ConfigManager* m = ConfigManager::Instance()) m->Dispose();
    }
    ConfigManager::Complete Record() {
        return [this](const ConfigStatus& s) { outcomes.push_back(s); };
    }
    ConfigManager& manager() { return *ConfigManager::Instance(); }

    std::vector<ConfigStatus> outcomes;
};

TEST_F(ConfigManagerLoad, LoadsOnceFromTheBundleThenAnswersAfterATenthOfASecond) {
    Pack();
    manager().InitializeConfData(Record());
    ASSERT_EQ(outcomes.size(), 1u);  // at once
    EXPECT_TRUE(outcomes[0].ok) << outcomes[0].message;
    EXPECT_TRUE(manager().isInit);
    EXPECT_EQ(Count("battle_config"), -1);  // opened once for the pass and unloaded after it
    ASSERT_NE(ConfigMap::Instance()->heroConfigMap.GetHeroConfig(ConfigGen::kFirstHeroId), nullptr);

    manager().InitializeConfData(Record());
    world.Tick(0.05f);
    EXPECT_EQ(outcomes.size(), 1u);
    world.Tick(0.05f);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].ok);
    EXPECT_EQ(Count("battle_config"), -1);  // nothing was loaded again

    manager().Dispose();
    EXPECT_FALSE(manager().isInit);
    auto held = store().LoadAssetBundle<Engine::TextAsset>("battle_config.asset/hero.conf");
    ASSERT_TRUE(held);
    manager().InitializeConfData(Record());
    EXPECT_EQ(outcomes.size(), 3u);        // reloaded and answered at once
    EXPECT_EQ(Count("battle_config"), 1);  // still open for the one who holds it
    store().UnLoadBundle("battle_config");
}

TEST_F(ConfigManagerLoad, AFailedLoadReachesTheCompletionAndTheLogAndReleasesTheBundle) {
    files.File("battle_config", "skill.conf", "{\n\"1\": {},\n\"one\": {}\n}");
    Pack();
    manager().InitializeConfData(Record());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].message, "skill.conf line 3: id \"one\" is not a 32-bit integer");
    EXPECT_FALSE(manager().isInit);
    EXPECT_EQ(Count("battle_config"), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "config load failed: skill.conf line 3"));
}

TEST_F(ConfigManagerLoad, AMissingFileOrBundleFailsWithoutTouchingOtherReferences) {
    files.File("other", "x.conf", "x");
    Pack(false);  // outside bundle mode nothing loads, and no reference is taken or given back
    manager().InitializeConfData(Record());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].message, "attribute.conf: missing from bundle battle_config");

    // In bundle mode, a table missing from the bundle stops the load at its place; the
    // reference its load took is given back with the others.
    std::filesystem::remove(files.root() / "content" / "battle_config" / "camp.conf");
    Pack();
    manager().InitializeConfData(Record());
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].message, "camp.conf: missing from bundle battle_config");
    EXPECT_EQ(Count("battle_config"), -1);
    EXPECT_FALSE(manager().isInit);
}

// The default sink: misses of the whole-file tables are queued on the deferred battle log,
// only while debugging is on, and reach the engine log when it is drained.
TEST(ConfigLogDefault, MissesGoToTheDeferredLogOnlyWhileDebuggingAndFailuresToTheEngineLog) {
    ConfigLog::SetSink({});
    CampConfigMap camps;
    ASSERT_TRUE(camps.Initialize(R"({"1":{"type":1}})"));
    Engine::LogCapture log;
    const bool debug = AppConstLua::Debug;

    AppConstLua::Debug = false;
    EXPECT_EQ(camps.GetConfig(8), nullptr);
    LDebug::Update();
    EXPECT_EQ(log.entries().size(), 0u);
    AppConstLua::Debug = true;
    EXPECT_EQ(camps.GetConfig(9), nullptr);
    EXPECT_EQ(log.entries().size(), 0u);  // queued, not yet written
    LDebug::Update();
    AppConstLua::Debug = debug;
    EXPECT_TRUE(log.Contains(LogLevel::Info, "no camp id:9"));
    EXPECT_EQ(log.entries().size(), 1u);

    HeroConfigMap heroes(1);
    heroes.SetTableName("hero.conf");
    ASSERT_TRUE(heroes.Initialize("{\n\"1\": {\"id\":\"x\"}\n}"));
    EXPECT_EQ(heroes.GetHeroConfig(1), nullptr);  // written at once, debugging or not
    EXPECT_TRUE(log.Contains(LogLevel::Error, "hero.conf: row 1 does not convert"));
}

}  // namespace
}  // namespace Corvane
