#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/UtcClock.h"
#include "engine/lua/LuaState.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/loading/LoadingSystemManager.h"
#include "framework/loading/LuaFixture.h"
#include "framework/lua/LuaManager.h"
#include "framework/sound/SoundManager.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane {
namespace {

using Engine::LogLevel;

constexpr float kStep = 0.25f;  // 8 frames make the sound manager's 2 s release delay

// Runs a function once in the Update of the next frame (a script call made during a frame).
class InFrame : public Engine::MonoBehaviour {
public:
    std::function<void()> run;
    void Update() override {
        if (auto r = std::move(run)) r();
    }
};

// Prefab and clip bundles, the pool, the sound manager and the Lua host with the preloader's
// facade members and the loading-screen fixture.
class LoadingTest : public TestAssets::AssetsTest {
protected:
    LoadingTest() {
        for (const char* name : {"a", "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10", "p11"})
            files.File(name, std::string(name) + ".prefab", R"({"name":"template"})");
        files.File("b", "b.audio", R"({"length":1})")
            .File("hit", "hit.audio", R"({"length":0.5})")
            .File("cfg", "cfg.conf", "not a prefab");
        Pack();
        Engine::UtcClock::Set([this] { return now; });
        ScriptFacade::Bind();
        Facade::ResetRegistry();
        AppFacade& facade = AppFacade::Instance();
        facade.AddManager<SoundManager>(ManagerName::Sound);  // a first add answers nothing
        facade.AddManager<LuaManager>(ManagerName::Lua);
        sound = facade.GetManager<SoundManager>(ManagerName::Sound);
        host = facade.GetManager<LuaManager>(ManagerName::Lua);
        EXPECT_TRUE(host->State()->DoString(TestLoading::Fixture(), "=Loading.lua").Ok());
        loading = LoadingSystemManager::Instance();
        store();
    }
    ~LoadingTest() override {
        ReleaseAll();
        Engine::UtcClock::Set({});
    }
    // Every reference sound and preloading took, given back: effects cleared (2 s later), the
    // music stopped, the pool trimmed with its entries unused for long.
    void ReleaseAll() {
        sound->PlayBacksound("");
        sound->ClearSoundEffect();
        world.Frames(9, kStep);
        now += 20000;
        pools().Release();
    }
    GamePoolManager& pools() { return *GamePoolManager::Instance(); }
    bool Pooled(const std::string& name) { return pools().ObjPool()->IsExist(name); }
    std::string Lua(const std::string& expr) {
        auto r = host->State()->DoString("return tostring(" + expr + ")");
        return r.values.empty() ? "<none>" : std::string(r.values[0].AsString());
    }
    void Run(const std::string& call) { ASSERT_TRUE(host->State()->DoString(call).Ok()) << call; }
    int Done() { return std::stoi(Lua("Loading.done")); }
    void DuringNextFrame(std::function<void()> run) {
        Engine::GameObject::Create("probe")->AddComponent<InFrame>()->run = std::move(run);
        world.Tick(kStep);
    }

    int64_t now = 1767225600000;
    SoundManager* sound = nullptr;
    LuaManager* host = nullptr;
    LoadingSystemManager* loading = nullptr;
};

TEST_F(LoadingTest, ListsKeepTheFirstOfEachKeyWithADot) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rows;  // name|Suffix|fullName
    };
    const Case cases[] = {
        {{"a.ui", "b.audio", "a.ui", "c"}, {"a|ui|a.ui", "b|audio|b.audio"}},
        {{"", "x.y.z", "x.y.z", "q."}, {"x|y|x.y.z", "q||q."}},
        {{"c", ""}, {}},
    };
    for (const Case& c : cases) {
        loading->Preload(false, c.args);
        std::vector<std::string> rows;
        for (const PreLoadRes& r : loading->listChace) rows.push_back(r.name + "|" + r.Suffix + "|" + r.fullName);
        EXPECT_EQ(rows, c.rows);
    }
    world.Frames(2, kStep);
    EXPECT_FALSE(loading->load->IsStart);  // building alone starts nothing
}

TEST_F(LoadingTest, NormalModeTakesOneEntryPerFrameFromTheEnd) {
    Run("Loading.Run({'a.ui', 'b.audio', 'a.ui', 'c'}, false)");
    EXPECT_FALSE(loading->load->IsStart);
    world.Tick(kStep);  // the start, at the end of this frame
    ASSERT_TRUE(loading->load->IsStart);
    EXPECT_EQ(loading->load->loadRate, 1);
    EXPECT_EQ(loading->load->max, 2.0f);
    world.Tick(kStep);  // the run's first frame
    EXPECT_EQ(loading->load->tempResDef.fullName, "b.audio");
    EXPECT_FALSE(Pooled("a"));
    EXPECT_EQ(Lua("Loading.Fill()"), "0.5");
    EXPECT_EQ(Done(), 0);
    world.Tick(kStep);  // the second: the template parked, the list done, the completion called
    EXPECT_EQ(loading->load->tempResDef.fullName, "a.ui");
    EXPECT_TRUE(Pooled("a"));
    EXPECT_EQ(pools().ObjPool()->Find("a")->objList.size(), 1u);
    EXPECT_EQ(Lua("Loading.Fill()"), "1");
    EXPECT_FALSE(loading->load->IsStart);
    EXPECT_TRUE(loading->load->preList.empty());
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(Count("a"), 1);  // the pool holds the template's reference
    EXPECT_EQ(sound->soundEffectNames.size(), 1u);  // and the sound manager the clip's
    world.Frames(3, kStep);
    EXPECT_EQ(Done(), 1);
}

TEST_F(LoadingTest, CompactModeTakesFiveEntriesPerFrame) {
    std::string keys;
    for (int i = 0; i < 12; ++i) keys += "'p" + std::to_string(i) + ".ui', ";
    Run("Loading.Run({" + keys + "}, true)");
    world.Tick(kStep);
    EXPECT_EQ(loading->load->loadRate, 5);
    std::vector<float> fills;
    std::vector<int> done;
    for (int frame = 0; frame < 3; ++frame) {
        world.Tick(kStep);
        fills.push_back(loading->fillAmount());
        done.push_back(Done());
    }
    EXPECT_EQ(fills, (std::vector<float>{5.0f / 12, 10.0f / 12, 1.0f}));
    EXPECT_EQ(done, (std::vector<int>{0, 0, 1}));
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(Pooled("p" + std::to_string(i))) << i;
}

TEST_F(LoadingTest, PooledTemplatesAreNotLoadedAgainAndTheListStillCompletes) {
    loading->Preload(true, {"a.ui", "p0.ui"});
    world.Frames(3, kStep);
    ASSERT_TRUE(Pooled("a") && Pooled("p0"));
    const Counts before = Of({"a", "p0"});
    Run("Loading.Run({'a.ui', 'p0.ui'}, false)");
    world.Frames(2, kStep);  // the start, the first entry
    EXPECT_EQ(Done(), 0);
    world.Tick(kStep);  // the last entry counted: called at the end of this frame
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(Of({"a", "p0"}), before);
    EXPECT_EQ(pools().ObjPool()->Find("a")->objList.size(), 1u);
}

TEST_F(LoadingTest, NothingToRunStillEndsTheLoadingAtTheEndOfThatFrame) {
    for (const char* keys : {"{}", "{'c', ''}"}) {
        SCOPED_TRACE(keys);
        const int before = Done();
        Run(std::string("Loading.Queue(") + keys + ")");
        DuringNextFrame([this] { Run("ZEL_IOSUtils.ZEL_StartLoading(true)"); });
        EXPECT_EQ(Done(), before + 1);
        world.Frames(2, kStep);
        EXPECT_EQ(Done(), before + 1);  // once
    }
    // Without a pending completion an empty start does nothing.
    DuringNextFrame([this] { Run("ZEL_IOSUtils.ZEL_StartLoading(false)"); });
    EXPECT_FALSE(loading->load->IsStart);
}

TEST_F(LoadingTest, AnAutoStartedListKeepsAPendingCompletion) {
    // Queued and started; an autostarted list replaces the run: its end calls the completion.
    Run("Loading.Run({'p0.ui', 'p1.ui', 'p2.ui'}, false)");
    world.Frames(2, kStep);  // started, one entry taken
    Run("ZEL_IOSUtils.ZEL_Preload(true, {'a.ui'})");
    world.Tick(kStep);  // the replacing start
    EXPECT_EQ(loading->load->max, 1.0f);
    world.Tick(kStep);
    EXPECT_EQ(Done(), 1);
    // Given up once called: a later autostarted list calls nothing.
    Run("ZEL_IOSUtils.ZEL_Preload(true, {'p3.ui'})");
    world.Frames(3, kStep);
    EXPECT_TRUE(Pooled("p3"));
    EXPECT_EQ(Done(), 1);
    // Queued only: the autostarted list's end calls it too.
    Run("Loading.Queue({'p4.ui'})");
    Run("ZEL_IOSUtils.ZEL_Preload(true, {'p5.ui'})");
    world.Frames(2, kStep);
    EXPECT_EQ(Done(), 2);
}

TEST_F(LoadingTest, BadEntriesAreLoggedBalancedAndCountedAndARaisingCompletionLeavesItUsable) {
    Run("Loading.RunRaising({'nope.ui', 'cfg.conf', 'gone.audio', 'hit.audio', 'a.ui'})");
    world.Frames(7, kStep);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Asset:nope.ui"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Asset:cfg.conf"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "loading screen gone"));
    EXPECT_EQ(loading->fillAmount(), 1.0f);
    EXPECT_EQ(Count("cfg"), -1);   // the template miss's reference went back
    EXPECT_EQ(Count("nope"), -1);  // never opened
    EXPECT_TRUE(Pooled("a"));
    EXPECT_FALSE(Pooled("cfg"));
    // Still usable: the next list runs and completes.
    Run("Loading.Run({'p0.ui'}, false)");
    world.Frames(2, kStep);
    EXPECT_EQ(Done(), 1);
    EXPECT_TRUE(Pooled("p0"));
    // A clip key naming no clip: logged, its load's reference held with the effects until the
    // clear.
    Run("ZEL_IOSUtils.ZEL_Preload(true, {'cfg.audio'})");
    world.Frames(3, kStep);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cfg.audio is not an audio clip"));
    EXPECT_EQ(Count("cfg"), 1);
    ReleaseAll();
    EXPECT_EQ(Count("cfg"), -1);
}

TEST_F(LoadingTest, EveryBundleOfSoundAndPreloadingIsBackAtItsCountAfterTheClearAndARelease) {
    // Someone else's references, held across the test.
    ASSERT_TRUE(store().Instantiate("a.ui"));
    ASSERT_NE(sound->LoadAudioClip("hit.audio"), nullptr);
    const Counts start = Of({"a", "p0", "b", "hit"});
    sound->PlayBacksound("b.audio");
    for (int i = 0; i < 3; ++i) sound->PlaySoundEffect("hit.audio");
    Run("Loading.Run({'a.ui', 'p0.ui', 'b.audio', 'hit.audio'}, true)");
    world.Frames(4, kStep);
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(Count("hit"), start.at("hit") + 4);
    EXPECT_EQ(Count("b"), 2);  // the music and the preloaded clip
    EXPECT_EQ(Count("p0"), 1);
    ReleaseAll();
    EXPECT_EQ(Of({"a", "p0", "b", "hit"}), start);
    store().UnLoadBundle("a");
    sound->Remove("hit");
}

TEST_F(LoadingTest, TheScriptFacadeReachesTheSoundManagersVolumesAndPlays) {
    Engine::AudioRecord::Clear();
    Run("ZEL_IOSUtils.ZEL_BackSoundVolume = 0.25; ZEL_IOSUtils.ZEL_SoundEffectVolume = 0.5");
    EXPECT_EQ(sound->musicSource()->volume(), 0.25f);  // the setter applies it to the source
    EXPECT_EQ(sound->effVolume, 0.5f);
    EXPECT_EQ(Lua("ZEL_IOSUtils.ZEL_BackSoundVolume .. ' ' .. ZEL_IOSUtils.ZEL_SoundEffectVolume"), "0.25 0.5");
    Run("ZEL_IOSUtils.ZEL_PlayBackSound('b.audio'); ZEL_IOSUtils.ZEL_PlaySoundEffect('hit.audio')");
    world.Frames(3, kStep);
    std::vector<Engine::AudioEvent> plays;
    for (const Engine::AudioEvent& e : Engine::AudioRecord::Events())
        if (e.kind != Engine::AudioEvent::Kind::Stop) plays.push_back(e);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].kind, Engine::AudioEvent::Kind::Play);
    EXPECT_EQ(plays[0].volume, 0.25f);
    EXPECT_EQ(plays[1].kind, Engine::AudioEvent::Kind::PlayAtPoint);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f * 0.6f);
    // A call of the wrong shape raises in the script; the manager plays on.
    EXPECT_EQ(Lua("pcall(ZEL_IOSUtils.ZEL_PlaySoundEffect, {})"), "false");
    EXPECT_EQ(sound->musicSource()->clip()->name(), "b");
    // The synchronous clip load answers the clip, or nil for what is no clip.
    EXPECT_EQ(Lua("ZEL_IOSUtils.ZEL_LoadAudioClip('hit.audio') ~= nil"), "true");
    EXPECT_EQ(Lua("ZEL_IOSUtils.ZEL_LoadAudioClip('cfg.conf')"), "nil");
    store().UnLoadBundle("hit");  // the references the loads took
    store().UnLoadBundle("cfg");
}

}  // namespace
}  // namespace Corvane
