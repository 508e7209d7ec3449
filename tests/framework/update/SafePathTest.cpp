#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/TestWorld.h"
#include "engine/crypto/Md5.h"
#include "framework/update/SafePath.h"
#include "framework/update/UpdateTestFiles.h"
#include "framework/update/VerifiedDownload.h"

using namespace Corvane;
namespace fs = std::filesystem;

namespace {

TEST(SafePath, ConfinesListedPathsToTheFolder) {
    const std::pair<std::string, const char*> table[] = {
        {"a.ab", nullptr},
        {"lua/lua_logic.orbix3d", nullptr},
        {"a..b/c...d", nullptr},  // dots inside a name are a name
        {"", "empty path"},
        {"..", "\"..\" segment"},
        {"../x", "\"..\" segment"},
        {"a/../../x", "\"..\" segment"},
        {"a/..", "\"..\" segment"},
        {"./x", "\".\" segment"},
        {"/etc/passwd", "absolute path"},
        {"a\\b", "backslash"},
        {"..\\x", "backslash"},
        {"C:/x", "drive letter"},
        {"z:x", "drive letter"},
        {"a//b", "empty segment"},
        {"a/", "empty segment"},
        {std::string("a\0b", 3), "NUL"},
    };
    for (const auto& [path, refusal] : table) {
        std::string error;
        const auto joined = ConfinedPath("/data/", path, &error);
        if (refusal == nullptr) {
            EXPECT_EQ(joined, "/data/" + path);
        } else {
            EXPECT_FALSE(joined) << path;
            EXPECT_NE(error.find(refusal), std::string::npos) << path << ": " << error;
            EXPECT_EQ(error.find('\0'), std::string::npos) << "the log line shows NUL as text";
        }
    }
}

TEST(VerifiedDownload, PlacesOnlyBytesThatMatchTheListedMd5) {
    Engine::TestWorld world;
    const std::string target = (world.folder() / "f.ab").string();
    const std::string staging = StagingPath(target);
    const auto write = UpdateTest::WriteFile;
    const auto read = UpdateTest::ReadFile;
    write(target, "old");

    write(staging, "tampered");
    PlaceResult placed = PlaceVerified(staging, target, Engine::Md5::Hex("new"));
    EXPECT_FALSE(placed.ok);
    EXPECT_EQ(placed.md5, Engine::Md5::Hex("tampered"));
    EXPECT_EQ(read(target), "old");
    EXPECT_FALSE(fs::exists(staging));

    placed = PlaceVerified(staging, target, Engine::Md5::Hex("new"));  // nothing staged
    EXPECT_FALSE(placed.ok);
    EXPECT_NE(placed.error.find("cannot read"), std::string::npos);
    EXPECT_EQ(read(target), "old");

    write(staging, "new");
    EXPECT_FALSE(PlaceVerified(staging, target, Engine::Md5::Hex("new").substr(0, 31)).ok);  // exact compare
    write(staging, "new");
    placed = PlaceVerified(staging, target, Engine::Md5::Hex("new"));
    EXPECT_TRUE(placed.ok) << placed.error;
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(fs::exists(staging));
}

}  // namespace
