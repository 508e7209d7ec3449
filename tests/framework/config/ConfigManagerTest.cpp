#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "engine/core/LogCapture.h"
#include "framework/config/ConfigManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LDebug.h"
#include "framework/core/XTimer.h"

namespace Corvane {
namespace {

// The manager wired to an in-memory bundle and a frame timer the test steps.
class ConfigManagerLoad : public ConfigTest::LogCapture {
protected:
    void SetUp() override {
        LogCapture::SetUp();
        manager.SetSource(&source);
        manager.SetDelayCall([this](float s, CallBack call) { timer.DelayCall(s, std::move(call)); });
    }
    void TearDown() override {
        manager.Dispose();
        manager.SetSource(nullptr);
        manager.SetDelayCall(nullptr);
        LogCapture::TearDown();
    }
    void Frame(float dt) {
        timer.Update(dt);
        timer.LateUpdate();
    }
    ConfigManager::Complete Record() {
        return [this](const ConfigStatus& s) { outcomes.push_back(s); };
    }

    ConfigManager& manager = ConfigManager::Instance();
    ConfigTest::MemorySource source{ConfigGen::Generate({})};
    XTimer timer;
    std::vector<ConfigStatus> outcomes;
};

TEST_F(ConfigManagerLoad, LoadsOnceThenAnswersAfterATenthOfASecond) {
    manager.InitializeConfData(Record());
    ASSERT_EQ(outcomes.size(), 1u);  // at once
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_TRUE(manager.isInit);
    EXPECT_EQ(source.loaded.size(), 24u);
    EXPECT_EQ(source.references, 0);

    manager.InitializeConfData(Record());
    EXPECT_EQ(outcomes.size(), 1u);
    Frame(0.05f);
    EXPECT_EQ(outcomes.size(), 1u);
    Frame(0.05f);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].ok);
    EXPECT_EQ(source.loaded.size(), 24u);  // nothing reloaded

    manager.Dispose();
    EXPECT_FALSE(manager.isInit);
    manager.InitializeConfData(Record());
    EXPECT_EQ(outcomes.size(), 3u);  // reloaded and answered at once
    EXPECT_EQ(source.loaded.size(), 48u);
    EXPECT_NE(ConfigMap::Instance().campConfigMap.GetConfig(1), nullptr);
}

TEST_F(ConfigManagerLoad, AFailedLoadReachesTheCompletionAndTheLogAndCanBeRetried) {
    source.assets["skill.conf"] = "{\n\"1\": {},\n\"one\": {}\n}";
    manager.InitializeConfData(Record());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].message, "skill.conf line 3: id \"one\" is not a 32-bit integer");
    EXPECT_FALSE(manager.isInit);
    EXPECT_EQ(source.references, 0);
    ASSERT_EQ(Matching("config load failed: skill.conf line 3").size(), 1u);
    EXPECT_EQ(Matching("config load failed")[0].channel, ConfigLog::Channel::Engine);

    source.assets = {};
    for (const auto& f : ConfigGen::Generate({})) source.assets[f.name] = f.text;
    manager.InitializeConfData(Record());
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].ok) << outcomes[1].message;
    EXPECT_TRUE(manager.isInit);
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
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "no camp id:9"));
    EXPECT_EQ(log.entries().size(), 1u);

    HeroConfigMap heroes(1);
    heroes.SetTableName("hero.conf");
    ASSERT_TRUE(heroes.Initialize("{\n\"1\": {\"id\":\"x\"}\n}"));
    EXPECT_EQ(heroes.GetHeroConfig(1), nullptr);  // written at once, debugging or not
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "hero.conf: row 1 does not convert"));
}

}  // namespace
}  // namespace Corvane
