/*
 * Exercises the engine's application-wide services: pause and quit, settings and paths, device
 * data, clock, random numbers and scenes. They are reached through static calls that act on the
 * current world, so each test first builds a TestWorld, with settings where it needs them. Frames
 * run when a test calls Tick, which lets it check what happens at once and what waits for a frame.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/TestWorld.h"

using namespace Engine;
using EngineTests::Journal;
using EngineTests::Recorder;

namespace {

TEST(Application, PauseAndQuitReachEnabledBehavioursOnce) {
    // Declared before the world so that it is destroyed after it: the recorders in the world hold
    // a pointer to this journal.
    Journal journal;
    TestWorld world;
    auto* on = GameObject::Create("on")->AddComponent<Recorder>(&journal);
    GameObject::Create("off")->AddComponent<Recorder>(&journal)->SetEnabled(false);
    // Drops whatever creating and disabling the recorders wrote, leaving the pause calls alone to
    // be compared.
    journal.clear();
    Application::SetPaused(true);
    Application::SetPaused(true);  // no change, no second call
    Application::SetPaused(false);
    EXPECT_EQ(journal, (Journal{"on.Pause", "on.Resume"}));

    journal.clear();
    // Quitting from inside an update only makes a request: the frame still runs its late update,
    // and the quit call follows.
    on->onUpdate = [] { Application::Quit(); };
    world.Tick();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(journal,
              (Journal{"on.Start", "on.Update", "on.LateUpdate", "on.Quit"}));  // at the end of the frame
    journal.clear();
    world.Tick();
    // The quit call is not repeated on a later frame, although the hook asks to quit again.
    EXPECT_EQ(journal, (Journal{"on.Update", "on.LateUpdate"}));
}

TEST(Application, SettingsAndTheirDefaults) {
    WorldSettings settings;
    settings.application.platform = RuntimePlatform::Android;
    // The trailing slash is dropped when the path is read back; kept, it would double in the
    // streaming path built from it.
    settings.application.dataPath = "/pkg/base.apk/";
    settings.application.persistentDataPath = "/data/files";
    TestWorld world(settings);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::dataPath(), "/pkg/base.apk");
    EXPECT_EQ(Application::streamingAssetsPath(), "/pkg/base.apk/StreamingAssets");
    EXPECT_EQ(Application::persistentDataPath(), "/data/files");
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(40);
    EXPECT_EQ(Application::targetFrameRate(), 40);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);

    // The desktop default of the writable folder is under the user's data directory.
    const ApplicationSettings d = ResolveApplicationSettings({});
    const char* home = getenv("HOME");
    const char* xdg = getenv("XDG_DATA_HOME");
    // Expects XDG_DATA_HOME to count when it is an absolute path, and HOME to be used otherwise.
    // With neither usable, the check after this still demands an absolute path.
    if (xdg && xdg[0] == '/') {
        EXPECT_EQ(d.persistentDataPath, std::string(xdg) + "/Corvane/Corvane");
    } else if (home && home[0] == '/') {
        EXPECT_EQ(d.persistentDataPath, std::string(home) + "/.local/share/Corvane/Corvane");
    }
    EXPECT_EQ(d.persistentDataPath.front(), '/');
}

TEST(Application, DeviceClockAndRandomAreInjected) {
    WorldSettings settings;
    settings.device = DeviceInfo{1900, 1700, 4, "Phone", "", "id", "Android 9", "", "Handheld"};
    settings.utcNow = [] { return int64_t(42); };
    settings.randomSeed = 7;
    TestWorld world(settings);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1900);
    EXPECT_EQ(SystemInfo::processorFrequency(), 1700);
    EXPECT_EQ(SystemInfo::processorCount(), 4);
    EXPECT_EQ(SystemInfo::deviceModel(), "Phone");
    EXPECT_EQ(UtcClock::NowMilliseconds(), 42);
    UtcClock::Set(nullptr);
    // Setting null brings a running clock back. The bound is ten years before the fixed test time,
    // loose enough for a host clock that is off, yet far above the injected 42.
    EXPECT_GT(UtcClock::NowMilliseconds(), TestWorld::kUtcNow - 86400000LL * 365 * 10);

    std::vector<int> first;
    // These must be the first draws after the world is seeded with 7, as seeding with 7 again has
    // to repeat them from the start.
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 10));
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 10), first[size_t(i)]);
    for (int v : first) EXPECT_TRUE(v >= 0 && v < 10);
    // An empty integer range gives its lower bound. The upper bound is otherwise excluded for
    // integers, while the float check below allows it.
    EXPECT_EQ(Random::Range(5, 5), 5);
    const float f = Random::Range(1.5f, 2.5f);
    EXPECT_TRUE(f >= 1.5f && f <= 2.5f);

    // Host values differ by machine, so being positive is all that can be checked.
    const DeviceInfo host = DeviceInfo::FromHost();
    EXPECT_GT(host.systemMemorySize, 0);
    EXPECT_GT(host.processorCount, 0);
}

// Scripted draws come first, each put into its draw's range; the generator answers after them.
TEST(Application, ScriptedRandomDrawsKeepTheirRanges) {
    TestWorld world;
    // One value for each of the eight draws that follow, in order; adding or removing a draw
    // shifts the rest. Values are clamped, not scaled: 150 in the range 1 to 100 gives 99, and 2.0
    // becomes 1.0 for value().
    Random::Script({1, 99, 150, -3, 7.9, 0.25, 2.0, -1.0});
    EXPECT_EQ(Random::Range(1, 100), 1);
    EXPECT_EQ(Random::Range(1, 100), 99);
    EXPECT_EQ(Random::Range(1, 100), 99);  // above: the largest integer of the range
    EXPECT_EQ(Random::Range(1, 100), 1);   // below: the smallest
    EXPECT_EQ(Random::Range(0, 10), 7);    // truncated
    EXPECT_FLOAT_EQ(Random::Range(-1.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(Random::value(), 1.0f);
    EXPECT_FLOAT_EQ(Random::Range(-100.0f, 100.0f), -1.0f);
    // The script is used up here, so these draws come from the generator.
    for (int i = 0; i < 50; ++i) {
        const int v = Random::Range(1, 100);
        EXPECT_TRUE(v >= 1 && v < 100);
    }
}

TEST(Application, SceneManagerActsOnTheCurrentWorld) {
    TestWorld world;
    SceneManager::RegisterScene(0, "Launch", [] { GameObject::Create("launch"); });
    SceneManager::RegisterScene(1, "Login", [] { GameObject::Create("login"); });
    // Registering a scene does not load it, so no scene is active yet.
    EXPECT_FALSE(SceneManager::GetActiveScene().IsValid());
    SceneManager::LoadScene("Launch");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Launch");
    auto op = SceneManager::LoadSceneAsync("Login");
    ASSERT_TRUE(op);
    // The direct load above was active at once; the asynchronous one is checked after a frame, and
    // one is enough.
    world.Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene named \"Nowhere\""));
}

}  // namespace
