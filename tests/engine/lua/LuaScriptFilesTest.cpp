/*
 * Checks how script names become files or bundle entries, how the looper feeds engine frames to
 * Lua, and what scripts are kept from reaching. Names are first tested as plain text mappings,
 * then through a running state that loads from a search folder or from bundles held in memory. The
 * looper test ticks a world with fixed times and reads a trace the scripts write, so its expected
 * values depend on the exact tick sequence. The last test plants modules on the environment's Lua
 * paths before the state is created and shows that they stay out of reach both before and after
 * Start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "LuaTestSupport.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaCoroutine.h"
#include "engine/lua/LuaLooper.h"

using Engine::LuaFileUtils;

namespace {

// A bundle held in memory, standing for an opened script bundle.
class MemoryBundle : public Engine::ILuaBundle {
public:
    explicit MemoryBundle(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}
    // Entry names must match exactly. A missing entry gives nullopt, which keeps it apart from an
    // entry whose script is empty. The view is copied into a string because the map's default
    // comparison looks up by its key type.
    std::optional<std::string> ReadFile(std::string_view entryName) const override {
        auto it = entries_.find(std::string(entryName));
        if (it == entries_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string> entries_;
};

TEST(LuaFileUtilsTest, NamesAreNormalizedAndPathsOutsideTheScriptsRefused) {
    struct Case {
        const char* name;
        const char* want;  // null: refused
    };
    // Dots act as folder separators only when the name has no .lua ending, so 'Logic.Network'
    // becomes 'Logic/Network.lua' while 'Main.lua' stays as it is. Empty names, absolute paths,
    // parent steps, backslashes and empty segments are refused.
    const Case cases[] = {
        {"Main.lua", "Main.lua"},
        {"Main", "Main.lua"},
        {"Logic/Network", "Logic/Network.lua"},
        {"Logic.Network", "Logic/Network.lua"},
        {"3rd/cjson/util.lua", "3rd/cjson/util.lua"},
        {"", nullptr},
        {"/etc/passwd", nullptr},
        {"../secret", nullptr},
        {"Logic/../../x", nullptr},
        {"Logic\\Network", nullptr},
        {"Logic//Network", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = LuaFileUtils::NormalizeName(c.name);
        if (c.want == nullptr) {
            EXPECT_FALSE(got.has_value());
        } else {
            // Asserted and not merely expected, because the next line reads the optional and must
            // not do so when it is empty.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.want);
        }
    }
}

TEST(LuaFileUtilsTest, ModulesMapToTheBundleOfTheirFolder) {
    struct Case {
        const char* module;
        const char* bundle;
        const char* entry;
    };
    // The folder parts are lowercased and joined to 'lua' with underscores, and the file name
    // without its ending keeps its case: 'System/Reflection/Probe.lua' is entry 'Probe' of
    // 'lua_system_reflection'. A file with no folder lands in 'lua' itself.
    const Case cases[] = {
        {"Main.lua", "lua", "Main"},
        {"Logic/Network.lua", "lua_logic", "Network"},
        {"System/Reflection/Probe.lua", "lua_system_reflection", "Probe"},
        {"3rd/cjson/util.lua", "lua_3rd_cjson", "util"},
    };
    for (const auto& c : cases) {
        auto [bundle, entry] = LuaFileUtils::BundleEntryOf(c.module);
        EXPECT_EQ(bundle, c.bundle) << c.module;
        EXPECT_EQ(entry, c.entry) << c.module;
    }
}

class LuaScriptFilesTest : public LuaTest::BindingTest {};

TEST_F(LuaScriptFilesTest, RequireAndDofileGoThroughTheSearchPaths) {
    // The script leaves its findings in globals, including the error texts of the two failed
    // requires, and the checks below read them.
    ASSERT_TRUE(state.DoFile("Requires").Ok());
    EXPECT_EQ(Eval("tostring(RequireSame)"), "true");
    EXPECT_EQ(Eval("tostring(ReloadCount)"), "2");  // require once, dofile once more
    EXPECT_NE(Eval("RequireMissing").find("no script 'Game.Absent'"), std::string::npos);
    EXPECT_NE(Eval("RequireRefused").find("no script '../secret'"), std::string::npos);
    // Nothing is found through the process's own Lua or C paths, and no native library or shell is
    // reachable.
    EXPECT_EQ(Eval("tostring(#package.loaders)"), "2");
    EXPECT_EQ(Eval("type(package.loadlib) .. type(os.execute) .. type(io.popen) .. type(os.time)"),
              "nilnilnilfunction");
}

TEST_F(LuaScriptFilesTest, AMissingFileIsReportedAndNothingRuns) {
    auto r = state.DoFile("NoSuchFile.lua");
    EXPECT_EQ(r.status, Engine::LuaCallStatus::Missing);
    EXPECT_TRUE(log.Has("NoSuchFile.lua"));
}

TEST_F(LuaScriptFilesTest, WithBundlesScriptsComeOnlyFromTheRegisteredBundles) {
    // Switches the lookup from folders to bundles. The search folder stays registered, which is
    // what makes the Calls.lua check below meaningful.
    files.beZip = true;
    files.AddSearchBundle("lua", std::make_unique<MemoryBundle>(std::map<std::string, std::string>{
                                     {"Main", "FromBundle = 'top' require('Logic.Helper')"}}));
    // Registered in capitals although the module maps to 'lua_logic', so the load succeeds only if
    // bundle names are matched without regard to case.
    files.AddSearchBundle("LUA_LOGIC", std::make_unique<MemoryBundle>(std::map<std::string, std::string>{
                                           {"Helper", "HelperLoaded = true"}}));
    // Main comes from the bundle 'lua' and itself requires Logic.Helper, so a single call goes
    // through both bundles.
    ASSERT_TRUE(state.DoFile("Main.lua").Ok());
    EXPECT_EQ(Eval("FromBundle"), "top");
    EXPECT_EQ(Eval("tostring(HelperLoaded)"), "true");
    // The search folder holds Calls.lua, but with bundles it is not consulted.
    EXPECT_EQ(state.DoFile("Calls.lua").status, Engine::LuaCallStatus::Missing);
    // A module whose bundle is not registered fails in Lua.
    EXPECT_FALSE(state.DoString("require('Game.Reloaded')").Ok());
}

TEST_F(LuaScriptFilesTest, TheLooperDrivesFrameEventsAndCoroutinesAtTheEnginePhases) {
    Engine::WorldSettings settings;
    // With steps of 0.1 s and ticks of 0.2 s, each frame after the start holds two fixed steps.
    settings.fixedDeltaTime = 0.1f;
    Engine::TestWorld world(settings);
    Engine::LuaCoroutine::Register(state);
    ASSERT_TRUE(state.DoFile("Coroutines.lua").Ok());
    ASSERT_TRUE(state.Call("StartWaits").Ok());
    // Both coroutines run up to their first wait inside StartWaits, before any looper exists.
    EXPECT_EQ(Eval("table.concat(Trace, ',')"), "a0,b0");
    auto* looper = Engine::GameObject::Create("looper")->AddComponent<Engine::LuaLooper>();
    looper->SetState(&state);

    world.Tick(0.2f);  // frame 1: the looper starts (no fixed step before that); the failing coroutine raises
    EXPECT_TRUE(log.Has("Lua coroutine error"));
    EXPECT_TRUE(log.Has("inside coroutine"));
    world.Tick(0.2f);  // frame 2: a0 waited two frames
    EXPECT_EQ(Eval("table.concat(Trace, ',')"), "a0,b0,a2");
    // The ticks add up to 0.2, 0.4 and 0.6 s, so the third is the first one past b's half second.
    world.Tick(0.2f);  // 0.6 s: b has waited half a second
    EXPECT_EQ(Eval("table.concat(Trace, ',')"), "a0,b0,a2,b-half");
    // Three frames ran, but the first had no fixed step, which leaves 2 + 2 = 4. The long fraction
    // is the float 0.1f widened to a Lua number.
    EXPECT_EQ(Eval("Frames.update .. ',' .. Frames.late .. ',' .. Frames.fixed .. ',' .. Frames.fdt"),
              "3,3,4,0.10000000149012");  // two fixed steps in each started frame
    EXPECT_NE(state.DoString("coroutine.wait(1)").error.find("must be called inside a coroutine"),
              std::string::npos);

    // Without a state the looper goes on ticking but calls nothing, so the update count stays at
    // 3.
    looper->SetState(nullptr);
    world.Tick(0.2f);
    EXPECT_EQ(Eval("tostring(Frames.update)"), "3");
}

TEST_F(LuaScriptFilesTest, TheLooperSkipsFrameEventsTheScriptsLeaveOut) {
    // Used without a game object, its callbacks called by hand. No script has been loaded to
    // define the frame functions, and their absence must not be logged as an error.
    Engine::LuaLooper looper;
    looper.SetState(&state);
    looper.OnUpdate(0.1f, 0.1f);
    looper.OnLateUpdate();
    looper.OnFixedUpdate(0.02f);
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    // Only the name's pointer is kept, so it must outlive this object, as a string literal does.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(LuaSandboxTest, ScriptsCannotStartProgramsOrLoadNativeCodeBeforeOrAfterStart) {
    // A Lua module and a native module planted on the environment's search paths.
    Engine::TestWorld world;
    const std::filesystem::path folder = world.folder();
    { std::ofstream(folder / "corvane_planted.lua") << "PlantedRan = true return {}"; }
    { std::ofstream(folder / "corvane_planted_native.so") << "not a library"; }
    // Set before the state is constructed, since Lua reads these variables when its package
    // library opens. The closing ';;' stands for Lua's default path.
    ScopedEnv luaPath("LUA_PATH", (folder / "?.lua").string() + ";;");
    ScopedEnv luaCPath("LUA_CPATH", (folder / "?.so").string() + ";;");

    LuaTest::LogCapture log;
    Engine::LuaFileUtils files;
    files.AddSearchPath(LuaTest::ScriptsDir("binding").string());
    files.MakeCurrent();
    Engine::LuaState state;
    // One state serves both passes and Start is called at the beginning of the second, so the
    // limits must hold from construction and survive the start.
    for (bool started : {false, true}) {
        SCOPED_TRACE(started ? "after start" : "before start");
        if (started) state.Start();
        ASSERT_TRUE(state.DoFile("Sandbox.lua").Ok());
        auto probe = [&](const char* field) {
            auto r = state.DoString(std::string("return tostring(Sandbox.") + field + ")");
            return r.values.empty() ? std::string("<none>") : std::string(r.values[0].AsString());
        };
        EXPECT_EQ(probe("path"), "");
        EXPECT_EQ(probe("cpath"), "");
        EXPECT_EQ(probe("loaders"), "2");  // preload and the host's scripts
        EXPECT_EQ(probe("loadlib") + probe("execute") + probe("popen"), "nilnilnil");
        EXPECT_EQ(probe("ffi") + probe("planted") + probe("native"), "falsefalsefalse");
        // Lua's require lists the files it tried, so a message without the folder shows that the
        // planted native file was not even looked for.
        EXPECT_EQ(probe("nativeError").find(folder.string()), std::string::npos) << probe("nativeError");
        // The planted module sets this global as its first act, so nil means it never ran.
        EXPECT_TRUE(state.DoString("return PlantedRan").values.at(0).IsNil());
        // What the scripts use stays: tracebacks, files, the clock and precompiled chunks.
        EXPECT_EQ(probe("traceback") + probe("open") + probe("time") + probe("bytecode"),
                  "functionfunctionnumbertrue");
    }
}

}  // namespace
