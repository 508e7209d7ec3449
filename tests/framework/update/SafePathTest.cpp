/*
 * Runs ConfinedPath over a table of listed paths with "/data/" as the folder. A row with a null
 * refusal must come back as the folder followed by the unchanged path, and the other rows must
 * give no path and an error containing the row's text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/TestWorld.h"
#include "engine/crypto/Md5.h"
#include "framework/update/SafePath.h"
#include "framework/update/UpdateTestFiles.h"

using namespace Corvane;
namespace fs = std::filesystem;

namespace {

TEST(SafePath, ConfinesListedPathsToTheFolder) {
    // The path is a std::string with an explicit length where needed, since a plain literal would
    // end at its NUL. The last row has 255 + 1 + 255 = 511 bytes, so it meets both the name limit
    // and the 1024-byte limit.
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
        {"a\nb", "control character"},
        {std::string(1025, 'a'), "more than 1024 bytes"},
        {std::string(256, 'a'), "name of more than 255 bytes"},
        {std::string(255, 'a') + "/" + std::string(255, 'b'), nullptr},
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

}  // namespace
