/*
 * Checks the reader and writer of the update file list, whose lines hold path, checksum and size
 * parted by bars. A table of texts goes through ParseFileList, and Show turns the entries into one
 * string so that a single comparison covers their order and fields. The other tests pin the exact
 * text FormatFileList writes and feed stored seeds to the fuzz target.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzFileListInput.h"
#include "framework/update/FileList.h"

using namespace Corvane;

namespace {

std::string Show(const FileList& list) {
    std::string out;
    for (const FileListEntry& e : list.entries) {
        out += e.path + "=" + e.md5 + "=" + (e.size ? std::to_string(*e.size) : "-") + ";";
    }
    return out;
}

TEST(FileList, ParsesLinesAsTheIndexReadersExpect) {
    struct Case {
        const char* what;
        std::string text;
        std::string entries;
        size_t errors;
    };
    // An unreadable size keeps the entry, shown as "-", and adds no error, while a missing
    // checksum or empty path drops the line and counts one. 18446744073709551615 is the largest
    // 64-bit value, so one more no longer fits.
    const std::vector<Case> cases = {
        {"plain", "a/b.x|0123|12\nc|4567|0\n", "a/b.x=0123=12;c=4567=0;", 0},
        {"no final line feed", "a|m|1", "a=m=1;", 0},
        {"carriage returns", "a|m|1\r\nb|n|2\r\n", "a=m=1;b=n=2;", 0},
        {"empty lines skipped", "\n\r\na|m|1\n\n", "a=m=1;", 0},
        {"later line replaces in place", "a|old|1\nb|n|2\na|new|3\n", "a=new=3;b=n=2;", 0},
        {"size with white space", "a|m| 77 \t\n", "a=m=77;", 0},
        {"two fields only", "a|m\n", "a=m=-;", 0},
        {"extra fields ignored", "a|m|5|x|y\n", "a=m=5;", 0},
        {"largest size", "a|m|18446744073709551615\n", "a=m=18446744073709551615;", 0},
        {"size too large", "a|m|18446744073709551616\n", "a=m=-;", 0},
        {"negative size", "a|m|-1\n", "a=m=-;", 0},
        {"size not a number", "a|m|12k\n", "a=m=-;", 0},
        {"no checksum field", "lonely\na|m|1\n", "a=m=1;", 1},
        {"empty path", "|m|1\n", "", 1},
        {"white space line is not empty", " \n", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileList list = ParseFileList(c.text);
        EXPECT_EQ(Show(list), c.entries);
        EXPECT_EQ(list.errors.size(), c.errors);
    }
    EXPECT_EQ(ParseFileList("ok|m|1\nbad\n").errors, (std::vector<std::string>{"line 2: no checksum field"}));
}

TEST(FileList, WritesOneLinePerEntryWithTheGivenEnding) {
    // The second entry has no size and is written as 0, so the text no longer tells an absent size
    // from a real zero.
    const std::vector<FileListEntry> entries = {{"a/b", "m1", 12}, {"c", "m2", std::nullopt}};
    EXPECT_EQ(FormatFileList(entries), "a/b|m1|12\nc|m2|0\n");
    EXPECT_EQ(FormatFileList(entries, "\r\n"), "a/b|m1|12\r\nc|m2|0\r\n");
    EXPECT_EQ(FormatFileList({}), "");
}

// Every seed of the index reader's fuzz target reads, writes and reads back unchanged.
TEST(FileListFuzzCorpus, SeedsRoundTrip) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "filelist";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        FuzzFileList::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // Without this, an empty folder would pass with no seed run.
    EXPECT_GE(seeds, 5u);
}

}  // namespace
