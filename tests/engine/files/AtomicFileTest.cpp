/*
 * Checks that file writes replace the target as a whole or leave it alone. The tests work in the
 * test world's own folder, write through the class under test, and then look at both the content
 * and the directory, since a forgotten temporary would show up as an extra entry. Failures are
 * told apart by the text that the optional error argument receives.
 */
#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/files/AtomicFile.h"

using namespace Engine;

namespace {

TEST(AtomicFile, WritesReplacesAndRemoves) {
    TestWorld world;
    const auto file = world.folder() / "deep" / "folder" / "version.txt";
    EXPECT_FALSE(AtomicFile::Read(file));
    // The two missing parent folders are created by the write.
    ASSERT_TRUE(AtomicFile::Write(file, "1.0.0"));
    EXPECT_EQ(AtomicFile::Read(file), "1.0.0");
    // Four bytes with a zero inside, so the length is given to keep the string from ending after
    // "a".
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(AtomicFile::Write(file, binary));
    EXPECT_EQ(AtomicFile::Read(file), binary);
    ASSERT_TRUE(AtomicFile::Write(file, ""));
    // An empty file reads as an empty string, which is a success and differs from the failed read
    // of a missing file.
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
    // The write stops at creating the folder, so the file in its way keeps its content.
    EXPECT_FALSE(AtomicFile::Write(plain / "child.txt", "x", &error));  // a file where a folder is needed
    EXPECT_NE(error.find("cannot create folder"), std::string::npos);
    EXPECT_EQ(AtomicFile::Read(plain), "old");
    EXPECT_FALSE(AtomicFile::Read(world.folder() / "missing", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(AtomicFile, LeftoversOfACrashAreRemoved) {
    TestWorld world;
    const auto file = world.folder() / "prefs.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "kept"));
    // The ending has six characters, like the one that belongs to the other file below; "note" has
    // four and is left alone.
    ASSERT_TRUE(AtomicFile::Write(world.folder() / "prefs.dat.tmp.a1B2c3", "half"));
    ASSERT_TRUE(AtomicFile::Write(world.folder() / "prefs.dat.tmp.note", "other"));  // not a temporary
    ASSERT_TRUE(AtomicFile::Write(world.folder() / "version.txt.tmp.zzzzzz", "other file's"));
    // Returns the number of files removed: one, because both the name of the target and the form
    // of the ending have to match.
    EXPECT_EQ(AtomicFile::RemoveLeftovers(file), 1);
    EXPECT_TRUE(std::filesystem::exists(world.folder() / "prefs.dat.tmp.note"));
    EXPECT_TRUE(std::filesystem::exists(world.folder() / "version.txt.tmp.zzzzzz"));
    EXPECT_EQ(AtomicFile::Read(file), "kept");
}

TEST(AtomicFile, WritingOverAFolderFails) {
    TestWorld world;
    const auto target = world.folder() / "taken";
    std::filesystem::create_directories(target / "inside");
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(target, "x", &error));
    // The write gets as far as putting the new file in place and fails there, with the folder
    // still standing.
    EXPECT_NE(error.find("cannot replace"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(target));
}

}  // namespace
