#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/files/AtomicFile.h"

using namespace Engine;

namespace {

TEST(AtomicFile, WritesReplacesAndRemoves) {
    TestWorld world;
    const auto file = world.folder() / "deep" / "folder" / "version.txt";
    EXPECT_FALSE(AtomicFile::Read(file));
    ASSERT_TRUE(AtomicFile::Write(file, "1.0.0"));
    EXPECT_EQ(AtomicFile::Read(file), "1.0.0");
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(AtomicFile::Write(file, binary));
    EXPECT_EQ(AtomicFile::Read(file), binary);
    ASSERT_TRUE(AtomicFile::Write(file, ""));
    EXPECT_EQ(AtomicFile::Read(file), "");
    // No temporary is left beside the target.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(AtomicFile::Remove(file));
    EXPECT_TRUE(AtomicFile::Remove(file));  // absent counts as removed
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(AtomicFile, FailuresAreReportedAndLeaveTheTargetAlone) {
    TestWorld world;
    const auto plain = world.folder() / "plain";
    ASSERT_TRUE(AtomicFile::Write(plain, "old"));
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(plain / "child.txt", "x", &error));  // a file where a folder is needed
    EXPECT_NE(error.find("cannot create folder"), std::string::npos);
    EXPECT_EQ(AtomicFile::Read(plain), "old");
    EXPECT_FALSE(AtomicFile::Read(world.folder() / "missing", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(AtomicFile, WritingOverAFolderFails) {
    TestWorld world;
    const auto target = world.folder() / "taken";
    std::filesystem::create_directories(target / "inside");
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(target, "x", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(target));
}

}  // namespace
