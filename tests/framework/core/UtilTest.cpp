#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Util.h"
#include "framework/core/UtilLua.h"

namespace Corvane {
namespace {

TEST(Util, IntVersion) {
    struct Case {
        std::string text;
        std::vector<int32_t> want;
    };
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
    EXPECT_TRUE(Util::BufferSubOffset(body).empty());

    std::vector<uint8_t> data = {0x00, 0x00, 0x00, 0xFF};
    Util::PackXor(data, 3, "AB");
    EXPECT_EQ(data, (std::vector<uint8_t>{'A', 'B', 'A', 0xFF}));
    Util::PackXor(data, 100, "");   // an empty key leaves the data
    Util::PackXor(data, 100, "A");  // a length past the end is clamped
    EXPECT_EQ(data, (std::vector<uint8_t>{0, 'B' ^ 'A', 0, 0xFF ^ 'A'}));
}

TEST(UtilLua, Uid) {
    EXPECT_EQ(UtilLua::Uid("3_100_42"), "42");
    EXPECT_EQ(UtilLua::Uid("42"), "42");
    EXPECT_EQ(UtilLua::Uid("42_"), "");
}

}  // namespace
}  // namespace Corvane
