#include <gtest/gtest.h>

#include <map>

#include "LuaTestSupport.h"
#include "engine/lua/LuaCoroutine.h"
#include "engine/lua/LuaLooper.h"

using Engine::LuaFileUtils;

namespace {

// A bundle held in memory, standing for an opened script bundle.
class MemoryBundle : public Engine::ILuaBundle {
public:
    explicit MemoryBundle(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}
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
    const Case cases[] = {
        {"Main.lua", "lua", "main.lua"},
        {"Logic/Network.lua", "lua_logic", "network.lua"},
        {"System/Reflection/Probe.lua", "lua_system_reflection", "probe.lua"},
        {"3rd/cjson/util.lua", "lua_3rd_cjson", "util.lua"},
    };
    for (const auto& c : cases) {
        auto [bundle, entry] = LuaFileUtils::BundleEntryOf(c.module);
        EXPECT_EQ(bundle, c.bundle) << c.module;
        EXPECT_EQ(entry, c.entry) << c.module;
    }
}

class LuaScriptFilesTest : public LuaTest::BindingTest {};

TEST_F(LuaScriptFilesTest, RequireAndDofileGoThroughTheSearchPaths) {
    ASSERT_TRUE(state.DoFile("Requires").Ok());
    EXPECT_EQ(Eval("tostring(RequireSame)"), "true");
    EXPECT_EQ(Eval("tostring(ReloadCount)"), "2");  // require once, dofile once more
    EXPECT_NE(Eval("RequireMissing").find("no script 'Game.Absent'"), std::string::npos);
    EXPECT_NE(Eval("RequireRefused").find("no script '../secret'"), std::string::npos);
    // Nothing is found through the process's own Lua or C paths.
    EXPECT_EQ(Eval("tostring(#package.loaders)"), "2");
}

TEST_F(LuaScriptFilesTest, AMissingFileIsReportedAndNothingRuns) {
    auto r = state.DoFile("NoSuchFile.lua");
    EXPECT_EQ(r.status, Engine::LuaCallStatus::Missing);
    EXPECT_TRUE(log.Has("NoSuchFile.lua"));
}

TEST_F(LuaScriptFilesTest, WithBundlesScriptsComeOnlyFromTheRegisteredBundles) {
    files.beZip = true;
    files.AddSearchBundle("lua", std::make_unique<MemoryBundle>(std::map<std::string, std::string>{
                                     {"main.lua", "FromBundle = 'top' require('Logic.Helper')"}}));
    files.AddSearchBundle("LUA_LOGIC", std::make_unique<MemoryBundle>(std::map<std::string, std::string>{
                                           {"helper.lua", "HelperLoaded = true"}}));
    ASSERT_TRUE(state.DoFile("Main.lua").Ok());
    EXPECT_EQ(Eval("FromBundle"), "top");
    EXPECT_EQ(Eval("tostring(HelperLoaded)"), "true");
    // The search folder holds Calls.lua, but with bundles it is not consulted.
    EXPECT_EQ(state.DoFile("Calls.lua").status, Engine::LuaCallStatus::Missing);
    // A module whose bundle is not registered fails in Lua.
    EXPECT_FALSE(state.DoString("require('Game.Reloaded')").Ok());
}

TEST_F(LuaScriptFilesTest, TheLooperDrivesFrameEventsAndCoroutines) {
    Engine::LuaCoroutine::Register(state);
    Engine::LuaLooper looper(state);
    ASSERT_TRUE(state.DoFile("Coroutines.lua").Ok());
    ASSERT_TRUE(state.Call("StartWaits").Ok());
    EXPECT_EQ(Eval("table.concat(Trace, ',')"), "a0,b0");

    const float dt = 0.2f;
    looper.FixedUpdate(0.02f);
    looper.Update(dt, 0.25f);  // frame 1: the failing coroutine resumes and raises
    looper.LateUpdate();
    EXPECT_TRUE(log.Has("Lua coroutine error"));
    EXPECT_TRUE(log.Has("inside coroutine"));
    looper.Update(dt, dt);  // frame 2: a0 waited two frames
    EXPECT_EQ(Eval("table.concat(Trace, ',')"), "a0,b0,a2");
    looper.Update(dt, dt);  // 0.6 s: b has waited half a second
    EXPECT_EQ(Eval("table.concat(Trace, ',')"), "a0,b0,a2,b-half");
    EXPECT_EQ(Eval("Frames.update .. ',' .. Frames.late .. ',' .. Frames.fixed .. ',' .. Frames.unscaled"),
              "3,1,1,0.20000000298023");
    EXPECT_NE(state.DoString("coroutine.wait(1)").error.find("must be called inside a coroutine"),
              std::string::npos);

    looper.Destroy();
    looper.Update(dt, dt);
    EXPECT_EQ(Eval("tostring(Frames.update)"), "3");
}

TEST_F(LuaScriptFilesTest, TheLooperSkipsFrameEventsTheScriptsLeaveOut) {
    Engine::LuaLooper looper(state);
    looper.Update(0.1f, 0.1f);
    looper.LateUpdate();
    looper.FixedUpdate(0.02f);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
