/*
 * Checks how the parser cuts a table's text into rows, line by line. Parse reads the id before the
 * colon, keeps the rest as a span into the text and indexes the row by its id. A bad or repeated
 * id ends in a failed status with the line number, while a line that has no id at all is skipped.
 */
#include <gtest/gtest.h>

#include "framework/config/ConfigLineParser.h"

namespace Corvane {
namespace {

std::string RowOf(const std::string& text, const ConfigRows& rows, int32_t id) {
    const auto it = rows.index.find(id);
    if (it == rows.index.end()) return "<none>";
    const ConfigRowSpan span = rows.rows.at(it->second).span;
    return text.substr(span.offset, span.length);
}

TEST(ConfigLineParser, FourLineFileSplitsTheSameWithEitherLineEnd) {
    for (const char* eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol[0] == '\r' ? "CRLF" : "LF");
        const std::string e = eol;
        const std::string text = "{" + e + "\"101\": {\"id\":101,\"name\":\"a\"}," + e +
                                 "\"102\": {\"id\":102,\"v\":[1,{\"x\":2}]}" + e + "}";
        const ConfigRows rows = ConfigLineParser::Parse(text);
        ASSERT_TRUE(rows.status.ok) << rows.status.message;
        EXPECT_EQ(rows.rows.size(), 2u);
        // The span starts right after the colon, so the space stays, and ends at the last '}',
        // which drops the comma.
        EXPECT_EQ(RowOf(text, rows, 101), " {\"id\":101,\"name\":\"a\"}");
        EXPECT_EQ(RowOf(text, rows, 102), " {\"id\":102,\"v\":[1,{\"x\":2}]}");
    }
}

TEST(ConfigLineParser, MixedLineEndsSplitAtEveryNewline) {
    // A "\r\n" file with one bare "\n" line end: every row still stands alone.
    const std::string text = "{\r\n\"1\": {\"a\":1},\n\"2\": {\"a\":2},\r\n\"3\": {\"a\":3}\r\n}\r\n";
    const ConfigRows rows = ConfigLineParser::Parse(text);
    ASSERT_TRUE(rows.status.ok) << rows.status.message;
    EXPECT_EQ(RowOf(text, rows, 1), " {\"a\":1}");
    EXPECT_EQ(RowOf(text, rows, 2), " {\"a\":2}");
    EXPECT_EQ(RowOf(text, rows, 3), " {\"a\":3}");
}

TEST(ConfigLineParser, RowLinesAreTrimmedCutAfterTheLastBraceAndSkippedWithoutAnId) {
    const std::string text =
        "{\n"
        "   \"5\":{\"a\":5},   \t\n"     // spaces around: read as without
        "\"6\":{\"a\":{\"b\":6}}  ,x\n"  // everything after the last '}' is cut
        "\"7\": [1, 2, 3],\n"            // no '}' at all: empty row text
        "{\"8\": {\"a\":8}},\n"          // begins with a brace: skipped
        "no colon here\n"
        ":\"9\" {}\n"  // begins with ':': skipped
        "\n"
        "}\n";
    const ConfigRows rows = ConfigLineParser::Parse(text);
    ASSERT_TRUE(rows.status.ok) << rows.status.message;
    EXPECT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(RowOf(text, rows, 5), "{\"a\":5}");
    EXPECT_EQ(RowOf(text, rows, 6), "{\"a\":{\"b\":6}}");
    EXPECT_EQ(RowOf(text, rows, 7), "");
}

TEST(ConfigLineParser, IdsAcceptSpacesSignsAndQuotesAnywhere) {
    struct Case {
        const char* idText;
        std::optional<int32_t> want;
    };
    // The limit is on the value, not on the digit count: twenty digits that come to 9 pass, while
    // 2147483648, one above the int32 maximum, is refused. The minimum is spelled -2147483647 - 1
    // because 2147483648 does not fit a 32-bit int before the minus applies.
    const Case cases[] = {
        {"\"101\"", 101},
        {"\" 101 \"", 101},
        {"\"+7\"", 7},
        {"\"-3\"", -3},
        {"\"1\"0\"", 10},  // every quote goes, wherever it is
        {"12", 12},        // unquoted
        {"\"\t42\"", 42},
        {"\"-2147483648\"", -2147483647 - 1},
        {"\"2147483647\"", 2147483647},
        {"\"00000000000000000009\"", 9},
        {"\"2147483648\"", std::nullopt},
        {"\"-2147483649\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"+\"", std::nullopt},
        {"\"+-1\"", std::nullopt},
        {"\"1 2\"", std::nullopt},
        {"\"0x10\"", std::nullopt},
        {"\"1.0\"", std::nullopt},
        {"\"abc\"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idText);
        const std::string text = std::string("{\n") + c.idText + ": {\"a\":1}\n}";
        const ConfigRows rows = ConfigLineParser::Parse(text);
        if (c.want) {
            ASSERT_TRUE(rows.status.ok) << rows.status.message;
            EXPECT_EQ(rows.index.count(*c.want), 1u);
        } else {
            EXPECT_FALSE(rows.status.ok);
            EXPECT_EQ(rows.status.line, 2u);
        }
    }
}

TEST(ConfigLineParser, BadAndRepeatedIdsStopWithTheirLine) {
    // Ids are compared as numbers: " 1" with its space reads as 1 and collides with the first row.
    // The line reported is that of the second occurrence.
    const ConfigRows repeated = ConfigLineParser::Parse("{\n\"1\": {},\n\"2\": {},\n\" 1\": {}\n}");
    EXPECT_FALSE(repeated.status.ok);
    EXPECT_EQ(repeated.status.line, 4u);
    EXPECT_NE(repeated.status.message.find("duplicate id 1"), std::string::npos);

    const ConfigRows bad = ConfigLineParser::Parse("{\r\n\"1\": {},\r\n\"x1\": {}\r\n}");
    EXPECT_FALSE(bad.status.ok);
    EXPECT_EQ(bad.status.line, 3u);
    EXPECT_NE(bad.status.message.find("x1"), std::string::npos);
}

}  // namespace
}  // namespace Corvane
