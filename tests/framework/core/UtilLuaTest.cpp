/*
 * Checks the script-facing utility layer: folders chosen by platform and debug mode, calls
 * forwarded to a script host, memory clearing, time conversion and node lookups. Platform and
 * paths come from the settings of the test world, so a world is built before the values are read.
 * Several tests change process-wide state such as static settings or the TZ variable, and put back
 * what they found before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ctime>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundlePacker.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/TestWorld.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LuaConst.h"
#include "framework/core/RecordingScriptHost.h"
#include "framework/core/UtilLua.h"

namespace Corvane {
namespace {

// The paths are fixed and the platform alone varies, which lets the tables below spell out their
// expected strings in full.
Engine::WorldSettings OnPlatform(Engine::RuntimePlatform platform) {
    Engine::WorldSettings settings;
    settings.application.platform = platform;
    settings.application.dataPath = "/pkg/Data";
    settings.application.persistentDataPath = "/home/u/.local/share/Corvane/Corvane";
    settings.application.streamingAssetsPath = "/pkg/Data/StreamingAssets";
    return settings;
}

TEST(UtilLua, FoldersPerPlatformAndMode) {
    using P = Engine::RuntimePlatform;
    struct Case {
        P platform;
        bool debugMode;
        // An empty relativePath means the row does not check GetRelativePath.
        std::string dataPath, contentPath, relativePath;
    };
    const Case cases[] = {
        {P::Android, true, "/home/u/.local/share/Corvane/Corvane/Tessivanor/",
         "jar:file:///pkg/Data!/assets/", "file:////home/u/.local/share/Corvane/Corvane/Tessivanor/"},
        {P::IPhonePlayer, false, "/home/u/.local/share/Corvane/Corvane/Tessivanor/", "/pkg/Data/Raw/",
         "file:////home/u/.local/share/Corvane/Corvane/Tessivanor/"},
        {P::LinuxPlayer, true, "/pkg/Data/StreamingAssets/", "/pkg/Data/StreamingAssets/",
         "file:///pkg/Data/StreamingAssets/"},
        {P::LinuxPlayer, false, "/home/u/.local/share/Corvane/Corvane/Tessivanor/",
         "/pkg/Data/StreamingAssets/", "file:///pkg/Data/StreamingAssets/"},
        {P::OSXEditor, false, "/pkg/Tessivanor/", "/pkg/Data/StreamingAssets/", ""},
    };
    // The mode is static and outlives the worlds, so it is saved here and restored after the loop
    // for the tests that follow.
    const bool savedMode = AppConstLua::DebugMode;
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: the last digit is the debug flag and the
        // digits before it are the platform.
        SCOPED_TRACE(int(c.platform) * 10 + c.debugMode);
        // A new world per row makes the folder functions see that row's platform; it is gone
        // before the next row builds its own.
        Engine::TestWorld world(OnPlatform(c.platform));
        AppConstLua::DebugMode = c.debugMode;
        EXPECT_EQ(UtilLua::DataPath(), c.dataPath);
        EXPECT_EQ(UtilLua::AppContentPath(), c.contentPath);
        if (!c.relativePath.empty()) {
            EXPECT_EQ(UtilLua::GetRelativePath(), c.relativePath);
        }
    }
    AppConstLua::DebugMode = savedMode;

    Engine::TestWorld world(OnPlatform(P::Android));
    EXPECT_EQ(AppConstLua::FrameworkRoot(), "/pkg/Data/Corvane");
    EXPECT_EQ(AppConstLua::ProjectLuaRoot(), "/pkg/Data/Script/LuaScripts");
    EXPECT_EQ(LuaConst::luaDir(), "/pkg/Data/Corvane/Lua");
    EXPECT_EQ(LuaConst::luaResDir(), "/home/u/.local/share/Corvane/Corvane/Android/Lua");
    EXPECT_EQ(LuaConst::zbsDir(), "/home/u/.local/share/Corvane/Corvane/Android/Lua/mobdebug/");
}

TEST(AppConstLua, OSCode) {
    using P = Engine::RuntimePlatform;
    struct Case {
        P platform;
        int32_t area;
        std::string want;
    };
    // Area 3 is decided before the platform is looked at. In the other areas iOS answers "2", and
    // the Android and Linux rows answer "1".
    const Case cases[] = {
        {P::IPhonePlayer, 3, "TestOS 1.0"},  // area 3: the OS text, even on iOS
        {P::IPhonePlayer, 1, "2"},
        {P::Android, 1, "1"},
        {P::LinuxPlayer, 5, "1"},
    };
    const int32_t savedArea = AppConstLua::Area;
    for (const Case& c : cases) {
        Engine::WorldSettings settings = OnPlatform(c.platform);
        // The device entry has to hold a value before the operating system text can be written
        // through it.
        settings.device = Engine::DeviceInfo{};
        settings.device->operatingSystem = "TestOS 1.0";
        Engine::TestWorld world(settings);
        AppConstLua::Area = c.area;
        EXPECT_EQ(AppConstLua::OS(), c.want);
    }
    AppConstLua::Area = savedArea;
}

TEST(UtilLua, ScriptCallsGoThroughTheRegisteredHostOrNowhere) {
    const ScriptValue args[] = {int64_t{1}, std::string("a")};
    // With no host registered a call yields an empty optional, which differs from a call that ran
    // and returned no values. ClearMemory must also get by without one.
    EXPECT_FALSE(UtilLua::CallMethod("XGame", "OnInitOK", args).has_value());
    UtilLua::ClearMemory();
    {
        // Constructing the host makes it current and leaving this block takes it away again, which
        // the last check of the test relies on.
        RecordingScriptHost host;
        host.results = ScriptValues{true, 2.5};
        auto result = UtilLua::CallMethod("XGame", "OnInitOK", args);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, (ScriptValues{true, 2.5}));
        UtilLua::CallMethod("Logic.Network.Start", {});
        UtilLua::RequireNew("Game/XGame");
        UtilLua::DoFile("Main.lua");
        UtilLua::ClearMemory();
        // The one-name form is called by its dotted path as given, while RequireNew and DoFile
        // arrive as functions of XGame. ClearMemory adds no call to this list; it shows up in the
        // collections count, which is 1 because the earlier ClearMemory ran before this host
        // existed.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"XGame.OnInitOK(1, \"a\")", "Logic.Network.Start()",
                                                        "XGame.RequireEx(\"Game/XGame\")",
                                                        "XGame.DoFile(\"Main.lua\")"}));
        EXPECT_EQ(host.collections, 1);
    }
    EXPECT_EQ(ScriptHost::Current(), nullptr);
}

TEST(UtilLua, ClearMemoryFreesTheUnusedLoadedObjectsAndCollectsTheScriptState) {
    Engine::TestWorld world;
    const std::filesystem::path file = world.folder() / "texts.orbix3d";
    std::string error;
    ASSERT_TRUE(Engine::BundlePacker::WriteFile(file,
                                                {{Engine::AssetKind::Text, "held", {'a'}},
                                                 {Engine::AssetKind::Text, "dropped", {'b'}}},
                                                0, error))
        << error;
    auto bundle = Engine::AssetBundle::LoadFromFile(file);
    ASSERT_NE(bundle, nullptr);
    std::shared_ptr<Engine::TextAsset> held = bundle->LoadAsset<Engine::TextAsset>("held");
    // A weak pointer leaves the bundle's cache as the sole owner, so its expiry after ClearMemory
    // shows that the cache let the object go.
    std::weak_ptr<Engine::TextAsset> dropped = bundle->LoadAsset<Engine::TextAsset>("dropped");
    ASSERT_NE(held, nullptr);
    ASSERT_FALSE(dropped.expired());  // the bundle's cache keeps it

    RecordingScriptHost host;
    UtilLua::ClearMemory();
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(host.collections, 1);
    // An object in use stays, and loading it again answers the same object.
    EXPECT_EQ(bundle->LoadAsset<Engine::TextAsset>("held"), held);
    EXPECT_TRUE(held->alive());
    EXPECT_NE(bundle->LoadAsset<Engine::TextAsset>("dropped"), nullptr);  // decoded anew
    bundle->Unload(true);
}

TEST(UtilLua, TimeForms) {
    using namespace std::chrono;
    const local_seconds start = local_days(year(1970) / 1 / 1);
    // The integer form counts seconds from the epoch and answers wall time 8 hours ahead of UTC,
    // whatever zone the process runs in.
    EXPECT_EQ(UtilLua::GetTime(uint32_t{0}), start + hours(8));
    EXPECT_EQ(UtilLua::GetTime(uint32_t{86400}), start + days(1) + hours(8));
    // The conversion back uses the process's zone, which is not set yet. Both terms go through it,
    // so its offset cancels and 28800 seconds remain.
    EXPECT_EQ(UtilLua::GetTime(UtilLua::GetTime(uint32_t{0})) - UtilLua::GetTime(start), 8 * 3600);

    // Seen from a zone 8 hours east of UTC, the wall time 1970-01-01 08:00 is the epoch.
    const char* saved = std::getenv("TZ");
    // The text is copied because a later setenv may invalidate the pointer from getenv. After this
    // the pointer serves just to tell whether TZ was set.
    const std::string savedTz = saved ? saved : "";
    // POSIX zones count westward, so -8 means 8 hours ahead of UTC, and 08:00 there is second 0.
    setenv("TZ", "CST-8", 1);  // POSIX form: needs no zone database
    // Makes the C library take up the changed TZ; it is repeated after the later changes for the
    // same reason.
    tzset();
    EXPECT_EQ(UtilLua::GetTime(start + hours(8)), 0);
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(UtilLua::GetTime(start + hours(8)), 8 * 3600);
    if (saved) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        // An unset TZ is not the same as an empty one, so a variable that was absent is removed
        // again.
        unsetenv("TZ");
    }
    tzset();
}

TEST(UtilLua, TimeAndNodeLookups) {
    Engine::TestWorld world;
    EXPECT_EQ(UtilLua::GetTime(), Engine::TestWorld::kUtcNow);
    Engine::GameObject* page = Engine::GameObject::Create("page");
    Engine::GameObject* a = Engine::GameObject::Create("a", page->transform());
    Engine::GameObject* b = Engine::GameObject::Create("b", page->transform());
    Engine::GameObject* leaf = Engine::GameObject::Create("leaf", b->transform());
    EXPECT_EQ(UtilLua::Child(page, "b/leaf"), leaf);
    EXPECT_EQ(UtilLua::Child(page, "missing"), nullptr);
    EXPECT_EQ(UtilLua::Child(nullptr, "b"), nullptr);
    EXPECT_EQ(UtilLua::Peer(a, "b"), b);
    EXPECT_EQ(UtilLua::Peer(page, "a"), nullptr);  // a root has no parent
    EXPECT_EQ(UtilLua::Get<Engine::Transform>(page, "b"), b->transform());
    // The count is read after a tick, so children whose removal waits for the end of the frame are
    // gone too. The pointers a, b and leaf must not be used from here on.
    UtilLua::ClearChild(page);
    world.Tick();
    EXPECT_EQ(page->transform()->childCount(), 0);
    UtilLua::ClearChild(nullptr);
}

}  // namespace
}  // namespace Corvane
