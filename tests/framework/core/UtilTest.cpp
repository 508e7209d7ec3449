/*
 * Tests the byte, text and digest helpers with known answers. Version text, character ranges and
 * hashes are driven by tables, while the file helpers work on real files in the temporary folder.
 * Those files are closed before the helper opens them and removed afterwards; the removal also
 * sets up the missing-file checks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "framework/core/Util.h"
#include "framework/core/UtilLua.h"

namespace Corvane {
namespace {

TEST(Util, IntVersion) {
    struct Case {
        std::string text;
        std::vector<int32_t> want;
    };
    // The text is split at dots and gives one number per part. A part that is not a whole number
    // in 32-bit range becomes 0 without disturbing its neighbours, so "3..4" gives 3, 0, 4. Spaces
    // and a single sign are accepted, but "1e2" is not read as 100.
    const Case cases[] = {
        {"1.2.x", {1, 2, 0}},
        {"1.0.12", {1, 0, 12}},
        {"p1.0.0", {0, 0, 0}},
        {"", {0}},
        {"3..4", {3, 0, 4}},
        {" 7 .-2.+5", {7, -2, 5}},
        {"99999999999.1", {0, 1}},  // out of range: not a
                                    // number
        {"+-1.1e2", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Util::IntVersion(c.text), c.want);
    }
}

TEST(Util, ContainChinese) {
    struct Case {
        std::string text;
        bool want;
    };
    // A hex escape in a literal runs on through any hex digits after it. The "y" ends the one in
    // the second row; a letter from a to f there would be swallowed.
    const Case cases[] = {
        {"abc", false},           {"\xE4\xB8\x80", true},  // U+4E00, the first of the range
        {"x\xE9\xBE\xBBy", true},                          // U+9FBB, the last
        {"\xE9\xBE\xBC", false},                           // U+9FBC, just past it
        {"\xE3\x81\x82", false},                           // a kana
        {"\xE4\xB8", false},                               // a cut sequence is not a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Util::ContainChinese(c.text), c.want);
    }
}

TEST(Util, BundlePrefixAndXor) {
    const std::vector<uint8_t> body = {1, 2, 3};
    std::vector<uint8_t> withPrefix = Util::BufferAddOffset(body);
    ASSERT_EQ(withPrefix.size(), body.size() + Util::AB_Offset);
    EXPECT_EQ(withPrefix[0], 0);
    EXPECT_EQ(Util::BufferSubOffset(withPrefix), body);
    // Three bytes are too few for a prefix with content behind it, so the result is empty.
    EXPECT_TRUE(Util::BufferSubOffset(body).empty());

    std::vector<uint8_t> data = {0x00, 0x00, 0x00, 0xFF};
    Util::PackXor(data, 3, "AB");
    // XOR with zero bytes shows the key itself, repeated as A, B, A. The fourth byte lies past the
    // length of 3 and keeps 0xFF.
    EXPECT_EQ(data, (std::vector<uint8_t>{'A', 'B', 'A', 0xFF}));
    Util::PackXor(data, 100, "");   // an empty key leaves the data
    Util::PackXor(data, 100, "A");  // a length past the end is clamped
    // The one-letter key covers all four bytes: 'A' ^ 'A' is 0, 'B' ^ 'A' is 3, and 0xFF ^ 'A' is
    // 0xBE.
    EXPECT_EQ(data, (std::vector<uint8_t>{0, 'B' ^ 'A', 0, 0xFF ^ 'A'}));
}

TEST(Util, FileAddOffset) {
    const std::string path = testing::TempDir() + "offset.bin";
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // file is rewritten.
    std::ofstream(path, std::ios::binary) << "body";
    ASSERT_TRUE(Util::FileAddOffset(path));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string(Util::AB_Offset, '\0') + "body");
    // Removing the file turns the next call into the failure case, which must return false and log
    // an error.
    std::remove(path.c_str());
    Engine::LogCapture log;
    EXPECT_FALSE(Util::FileAddOffset(path));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "FileAddOffset"));
}

TEST(UtilLua, Uid) {
    EXPECT_EQ(UtilLua::Uid("3_100_42"), "42");
    EXPECT_EQ(UtilLua::Uid("42"), "42");
    // The result is what follows the last underscore, so a trailing one leaves nothing.
    EXPECT_EQ(UtilLua::Uid("42_"), "");
}

}  // namespace
}  // namespace Corvane

namespace Corvane {
namespace {

TEST(UtilLua, HashFormats) {
    struct Case {
        std::string text, md5;
    };
    // The row of 80 digits is longer than one 64-byte MD5 block, so it also covers carrying state
    // from block to block.
    const Case rfc1321[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},  // "04", "09": leading zeros kept
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"\xE6\xB1\x89\xE5\xAD\x97", "8a97ee1fcddc24870fb66b4b58c41214"},  // UTF-8 text
    };
    for (const Case& c : rfc1321) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UtilLua::md5(c.text), c.md5);
        const std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(UtilLua::md5file(bytes), c.md5);
    }
    // This form is the middle 16 of the 32 hex digits in upper case: 90015098 and 28e17f72 are cut
    // from the two ends.
    EXPECT_EQ(UtilLua::MD5String("abc"), "3CD24FB0D6963F7D");
    // RFC 2202, HMAC-SHA1 test case 2, as Base64.
    EXPECT_EQ(UtilLua::HmacSha1Sign("what do ya want for nothing?", "Jefe"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
}

TEST(UtilLua, FileDigestsAndTheirFailure) {
    const std::string path = testing::TempDir() + "md5file.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << "message digest";
    }
    // Starting at -1 proves that the call writes the size, which is 14 for "message digest".
    int64_t size = -1;
    EXPECT_EQ(UtilLua::md5file(path, size), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(size, 14);
    EXPECT_EQ(UtilLua::md5file(path), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(UtilLua::MD5File(path), "f96b697d7cb7938d525a2f31aaf161d0");
    std::remove(path.c_str());
    // The exception is caught by hand because its text is examined, not just its type.
    try {
        UtilLua::md5file(path);
        FAIL() << "no error for a missing file";
    } catch (const std::runtime_error& e) {
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The length check after it demands that a cause follows the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
        EXPECT_GT(std::string(e.what()).size(), std::string("md5file() fail, error:").size());
    }
}

}  // namespace
}  // namespace Corvane
