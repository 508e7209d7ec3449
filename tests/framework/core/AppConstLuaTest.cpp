/*
 * Checks how AppConstLua turns a run type into mode fields, builds its addresses from WebUrl and
 * takes access keys from a settings lookup. All of these are static fields, so what one test
 * writes is seen by the next, and the tests put back what later checks depend on.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/core/AppConstLua.h"

namespace Corvane {
namespace {

struct Modes {
    bool update, debug, luaBundle;
    int32_t compile, res;
    friend bool operator==(const Modes&, const Modes&) = default;
};

// The order must match the members of Modes, since the expected rows below are written by
// position.
Modes Current() {
    return {AppConstLua::UpdateMode, AppConstLua::DebugMode, AppConstLua::LuaBundleMode,
            AppConstLua::CompileType, AppConstLua::ResType};
}

TEST(AppConstLua, RunTypeSetsTheModeFields) {
    struct Case {
        int32_t runType;
        Modes want;
    };
    // The order of the cases matters: 7 and -1 change nothing, so they expect exactly what run
    // type 1 left behind.
    const Case cases[] = {
        {2, {true, false, true, 1, 1}},   {1, {false, false, true, 1, 1}},
        {7, {false, false, true, 1, 1}},  // not a RunType: nothing changes
        {-1, {false, false, true, 1, 1}}, {0, {false, true, false, 0, 0}},
        {3, {false, true, false, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runType);
        AppConstLua::SetRunType(c.runType);
        EXPECT_EQ(Current(), c.want);
    }
}

TEST(AppConstLua, DerivedAddresses) {
    // Kept because the last test expects WebUrl to hold its default.
    const std::string saved = AppConstLua::WebUrl;
    struct Case {
        std::string webUrl, headImg;
    };
    // The address is cut at its last slash before "/headimg/" is added, so "game/" keeps "game"
    // while a final "game" is dropped. Without a slash the text is kept whole.
    const Case cases[] = {
        {"http://res.example/game/", "http://res.example/game/headimg/"},  // only the last slash goes
        {"http://res.example/game", "http://res.example/headimg/"},
        {"nohost", "nohost/headimg/"},
    };
    for (const Case& c : cases) {
        AppConstLua::WebUrl = c.webUrl;
        EXPECT_EQ(AppConstLua::HeadImgUrl(), c.headImg);
    }
    // These three addresses extend WebUrl without cutting it, so "/r" stays, and the language type
    // 3 becomes a path segment.
    AppConstLua::WebUrl = "http://res.example/r";
    AppConstLua::TempLanguageType = 3;
    EXPECT_EQ(AppConstLua::HotUpdateUrl(), "http://res.example/r/android/8/hotupdate.json");
    EXPECT_EQ(AppConstLua::BackgroundDownloadUrl(), "http://res.example/r/android/8/predownload.json");
    EXPECT_EQ(AppConstLua::LanguageDownloadUrl(),
              "http://res.example/r/android/8/language/3/langdownload.json");
    AppConstLua::TempLanguageType = 1;
    AppConstLua::WebUrl = saved;
}

TEST(AppConstLua, AccessKeysComeFromTheBuildSettingsAndAreEmptyByDefault) {
    EXPECT_EQ(AppConstLua::SecretId, "");
    EXPECT_EQ(AppConstLua::SecretKey, "");
    EXPECT_EQ(AppConstLua::LoginKey, "");
    std::map<std::string, std::string> settings = {{"CORVANE_SECRET_ID", "id-from-settings"},
                                                   {"CORVANE_SECRET_KEY", ""},
                                                   {"CORVANE_LOGIN_KEY", "login-key-from-settings"}};
    // The lookup answers null for a name the map lacks, otherwise a pointer into the map's own
    // string, which outlives the call.
    AppConstLua::ReadBuildSettings([&](const char* name) -> const char* {
        auto it = settings.find(name);
        return it == settings.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(AppConstLua::SecretId, "id-from-settings");
    EXPECT_EQ(AppConstLua::SecretKey, "");  // empty leaves the default
    EXPECT_EQ(AppConstLua::LoginKey, "login-key-from-settings");
    EXPECT_EQ(AppConstLua::WebUrl, "http://127.0.0.1:8080");
    // The test begins by expecting empty keys, so the two it filled are emptied again for a
    // repeated run.
    AppConstLua::SecretId.clear();
    AppConstLua::LoginKey.clear();
}

}  // namespace
}  // namespace Corvane
