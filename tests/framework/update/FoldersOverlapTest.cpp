/*
 * Checks that FoldersOverlap compares folders and not text: trailing slashes, dot segments and
 * links must make no difference, and either argument may be the outer folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/TestWorld.h"
#include "framework/update/SafePath.h"

using namespace Corvane;

namespace {

TEST(SafePath, FoldersOverlapWhenEqualOrNested) {
    Engine::TestWorld world;
    const std::string root = world.folder().string();
    struct Case {
        std::string a, b;
        bool overlap;
    };
    // "/data" and "/database" share their leading characters but not a whole path component, so a
    // plain prefix comparison would fail here.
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
    // As text neither path contains the other, so the link has to be resolved.
    EXPECT_TRUE(FoldersOverlap(root + "/alias/", root + "/data/"));
}

}  // namespace
