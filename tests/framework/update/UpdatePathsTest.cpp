/*
 * Checks the two path rules of the update code. CheckListedPath answers with a text that is empty
 * when the path is accepted and holds the reason when it is not. FoldersOverlap has to compare the
 * folders themselves and not their spelling, so the second test creates real directories and a
 * link in a temporary world folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/TestWorld.h"
#include "framework/update/UpdatePaths.h"

using namespace Corvane;

namespace {

TEST(UpdatePaths, ListedPathsMustStayInsideTheirRoot) {
    struct Case {
        std::string path;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"a.lua", true},
        {"lua/main.orbix3d", true},
        {"..a/b..c/.d", true},  // dots inside a name are fine
        {"", false},
        {"..", false},
        {"a/../../b", false},
        {"./a", false},
        {"/etc/passwd", false},
        {"a\\..\\b", false},
        {"C:/a", false},
        {"a//b", false},
        {"a/", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {std::string(1025, 'a'), false},
        {std::string(256, 'a'), false},
        {std::string(255, 'a') + "/" + std::string(255, 'b'), true},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters so that the 1025-byte path does not flood the trace.
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_EQ(CheckListedPath(c.path).empty(), c.accepted) << CheckListedPath(c.path);
    }
}

TEST(UpdatePaths, FoldersOverlapWhenEqualOrNested) {
    Engine::TestWorld world;
    const std::string root = world.folder().string();
    struct Case {
        std::string a, b;
        bool overlap;
    };
    // Trailing slashes and dot segments must not matter, and the order of the arguments must not
    // either. "/data" and "/database" share leading text but no folder, so names have to be
    // compared whole.
    const std::vector<Case> cases = {
        {root + "/data/", root + "/data", true},
        {root + "/data/StreamingAssets/", root + "/data", true},
        {root + "/data", root + "/data/x/y/", true},
        {root + "/data/./x/../", root + "/data", true},
        {root + "/data", root + "/database", false},
        {root + "/persistent/Tessivanor/", root + "/data/StreamingAssets/", false},
    };
    std::filesystem::create_directories(root + "/data/x/y");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " ~ " + c.b);
        EXPECT_EQ(FoldersOverlap(c.a, c.b), c.overlap);
    }
    // A link into the package counts as the package.
    std::filesystem::create_directory_symlink(root + "/data", root + "/alias");
    EXPECT_TRUE(FoldersOverlap(root + "/alias/", root + "/data/"));
}

}  // namespace
