// The version files of the data folder: version.txt, preversion.txt, langversion.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/UtilLua.h"

namespace Corvane {
namespace {

// Plants and reads raw file contents without going through the version functions, so what those
// write can be compared byte for byte. The folder depends on the current world, which the fixture
// holds for the length of one test.
class VersionFiles : public testing::Test {
protected:
    void Store(const std::string& name, const std::string& text) {
        // The data folder may not exist yet, and opening a stream would not create it.
        std::filesystem::create_directories(UtilLua::DataPath());
        std::ofstream(UtilLua::DataPath() + name, std::ios::binary) << text;
    }
    std::string Stored(const std::string& name) {
        std::ifstream in(UtilLua::DataPath() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    Engine::TestWorld world;
};

TEST_F(VersionFiles, PackageVersionsFallBackToTheSettingsAndAreReplacedWhole) {
    EXPECT_EQ(UtilLua::CurrVersion(), AppConstLua::CurrVersion);
    EXPECT_EQ(UtilLua::PreVersion(), AppConstLua::PreVersion);
    // Opened in binary mode, the file gets the space and the line ending as they are; reading the
    // version back must strip both.
    Store("version.txt", " 1.0.7\r\n");
    EXPECT_EQ(UtilLua::CurrVersion(), "1.0.7");
    UtilLua::SetCurrVersion("1.0.8");
    UtilLua::SetPreVersion("p1.0.3");
    // The old content was longer than the new one, so an exact match shows that nothing of it
    // remains behind.
    EXPECT_EQ(Stored("version.txt"), "1.0.8");
    EXPECT_EQ(UtilLua::CurrVersion(), "1.0.8");
    EXPECT_EQ(UtilLua::PreVersion(), "p1.0.3");
    // Nothing but the stored files is left in the folder (no temporary beside them).
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(UtilLua::DataPath())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST_F(VersionFiles, LanguageVersions) {
    const int32_t entered = AppConstLua::LangType;
    // Without a file, the language the test starts with takes its version from the settings, and
    // another one gets "1.0.0".
    EXPECT_EQ(UtilLua::GetLangVersion(entered), AppConstLua::LangVersion);
    EXPECT_EQ(UtilLua::GetLangVersion(entered + 1), "1.0.0");

    UtilLua::SetLangVersion(2, "2.0.1");
    UtilLua::SetLangVersion(entered, "1.3.0");
    EXPECT_EQ(UtilLua::GetLangVersion(2), "2.0.1");
    EXPECT_EQ(UtilLua::GetLangVersion(entered), "1.3.0");
    // The entries keep the order in which they were first set: 2 was stored before 1.
    EXPECT_EQ(Stored("langversion.txt"), "{\"2\":\"2.0.1\",\"1\":\"1.3.0\"}");

    // The forms that take no language go by this setting, so both the read and the write below
    // concern language 2.
    AppConstLua::TempLanguageType = 2;
    EXPECT_EQ(UtilLua::LangVersion(), "2.0.1");
    UtilLua::SetLangVersion("2.0.2");
    EXPECT_EQ(UtilLua::GetLangVersion(2), "2.0.2");
    AppConstLua::TempLanguageType = 1;
}

TEST_F(VersionFiles, ABrokenLanguageFileIsLoggedAndReadAsAbsent) {
    struct Case {
        std::string text;
        bool logged;
    };
    // A JSON null is valid and counts as no file, without a log entry. A list, a cut object or a
    // version given as a number is logged, even though the language asked for below is not the one
    // the file mentions.
    const Case cases[] = {
        {"null", false},   {"{\"1\": \"2.0.0\"", true},  // cut short
        {"[\"1\"]", true}, {"{\"1\": 2}", true},         // not text
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Store("langversion.txt", c.text);
        // A new capture per row keeps an error from an earlier row from satisfying a later check.
        Engine::LogCapture log;
        EXPECT_EQ(UtilLua::GetLangVersion(5), "1.0.0");
        EXPECT_EQ(log.Contains(Engine::LogLevel::Error, "langversion.txt"), c.logged);
    }
    UtilLua::SetLangVersion(5, "5.0.0");  // replaces the broken file
    EXPECT_EQ(UtilLua::GetLangVersion(5), "5.0.0");
}

// A write killed between its temporary and the rename leaves "<name>.tmp.XXXXXX" behind; the
// first use of each version file in a run, read or write, deletes those beside it.
TEST_F(VersionFiles, TemporariesOfKilledWritesAreDeletedAtFirstUse) {
    Store("version.txt.tmp.a1B2c3", "1.0.");
    Store("preversion.txt.tmp.Zz9yY8", "");
    Store("langversion.txt.tmp.QQqq00", "{\"1\"");
    // Four characters follow the last dot where a real temporary has six, so the name does not
    // match and the file must survive.
    Store("version.txt.tmp.kept", "not a temporary of ours");
    // The three calls touch one version file each, the middle one by writing, so both kinds of
    // first use are covered.
    EXPECT_EQ(UtilLua::CurrVersion(), AppConstLua::CurrVersion);
    UtilLua::SetPreVersion("p2");
    EXPECT_EQ(UtilLua::GetLangVersion(9), "1.0.0");
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(UtilLua::DataPath()))
        left.insert(entry.path().filename().string());
    // preversion.txt is there because SetPreVersion wrote it. The two reads created no file of
    // their own.
    EXPECT_EQ(left, (std::set<std::string>{"preversion.txt", "version.txt.tmp.kept"}));
}

}  // namespace
}  // namespace Corvane
