#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzTextInput.h"
#include "engine/core/LogCapture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Utf8.h"

using namespace Engine;

namespace {

// Settings of a box whose origin is its top-left corner, so positions read from the top left.
TextGenerationSettings TopLeft(Vector2 box, int size = 20) {
    TextGenerationSettings s;
    s.font = Font::Default();
    s.fontSize = size;
    s.generationExtents = box;
    s.pivot = {0, 1};
    return s;
}

// x of the left edge of each quad.
std::vector<float> QuadLefts(const TextGenerator& g) {
    std::vector<float> out;
    for (size_t i = 0; i < g.verts().size(); i += 4) out.push_back(g.verts()[i].position.x);
    return out;
}

TEST(Font, DefaultTableAdvancesAndCoverage) {
    struct Case {
        char32_t cp;
        int size;
        int advance;  // -1: not covered
    };
    const Case cases[] = {
        {U'a', 20, 10},     {U'i', 20, 5},     {U'.', 26, 7},    {U'W', 26, 20},    {U'M', 20, 15},
        {U'&', 20, 15},     {U'|', 20, 5},     {U' ', 20, 5},    {U'\t', 20, 10},   {U'\n', 20, 10},
        {U'i', 1, 0},       {U'i', 2, 1},      {0xE9, 20, 10},   {0x17E, 20, 10},   {0x410, 20, 10},
        {0x4E2D, 20, 20},   {0x4E2D, 26, 26},  {0x3042, 20, 20}, {0x30A2, 20, 20},  {0xAC00, 20, 20},
        {0x1100, 20, 20},   {0xFF21, 20, 20},  {0x3000, 20, 20}, {0x1F600, 20, 20}, {0x1FAFF, 20, 20},
        {0x1FB00, 20, 10},  {0x20000, 20, 20}, {0xFFFD, 20, 10}, {0x01, 20, -1},    {0x1F, 20, -1},
        {0x7F, 20, -1},     {0x85, 20, -1},    {0xE000, 20, -1}, {0xF8FF, 20, -1},  {0xF0000, 20, -1},
        {0x10FFFF, 20, -1},
    };
    const Font& font = *Font::Default();
    EXPECT_EQ(font.ascent(), 800);
    EXPECT_EQ(font.descent(), 200);
    EXPECT_EQ(font.Ascent(26) + font.Descent(26), 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "U+" << std::hex << uint32_t(c.cp) << std::dec << " at " << c.size);
        CharacterInfo info;
        EXPECT_EQ(font.GetCharacterInfo(c.cp, info, c.size), c.advance >= 0);
        if (c.advance >= 0) {
            EXPECT_EQ(info.advance, c.advance);
        }
        EXPECT_EQ(font.Advance(c.cp, c.size), std::max(c.advance, 0));
    }
}

TEST(Font, RegisteredFontsAreFoundAndRenderRequestsRecorded) {
    auto font = std::make_shared<Font>("TestMono", 700, 300,
                                       std::vector<AdvanceRange>{{U'a', U'z', 600}, {U'a', U'a', 100}});
    Font::Register(font);
    EXPECT_EQ(Font::Find("TestMono"), font);
    EXPECT_EQ(Font::Find("Default"), Font::Default());
    EXPECT_EQ(Font::Find("Nothing"), nullptr);
    EXPECT_EQ(font->Advance(U'a', 10), 6);  // the first range listed holds
    EXPECT_FALSE(font->HasCharacter(U'A'));

    LogCapture log;
    Font::Register(std::make_shared<Font>("Default", 1, 1, std::vector<AdvanceRange>{}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be replaced"));
    EXPECT_EQ(Font::Default()->ascent(), 800);

    font->RequestCharactersInTexture("ab", 26, FontStyle::Bold);
    ASSERT_EQ(font->renderRequests().size(), 1u);
    EXPECT_EQ(font->renderRequests()[0].characters, "ab");
    EXPECT_EQ(font->renderRequests()[0].size, 26);
    EXPECT_EQ(font->renderRequests()[0].style, FontStyle::Bold);
    EXPECT_FALSE(font->HasCharacter(U'A'));  // a table gains no glyph by a request
}

// More distinct advances below U+0800 than the font's flat table has classes for, and a range
// across U+0800: every advance, at every size a tag sets, stays the one its range gives.
TEST(Font, AdvancesHoldPastTheFlatTablesDistinctValues) {
    std::vector<AdvanceRange> ranges;
    for (char32_t k = 0; k < 300; ++k) ranges.push_back({0x100 + k, 0x100 + k, int(100 + k)});
    ranges.push_back({0x7F0, 0x80F, 2000});
    const auto font = std::make_shared<Font>("ManyAdvances", 800, 200, ranges);
    std::vector<std::pair<char32_t, int>> chars;  // code point, per mille (-1: not covered)
    for (char32_t k = 0; k < 300; ++k) chars.push_back({0x100 + k, int(100 + k)});
    chars.insert(chars.end(), {{0x7EF, -1}, {0x7FF, 2000}, {0x800, 2000}, {0x80F, 2000}, {U'P', -1}});
    for (const auto& [cp, permille] : chars) EXPECT_EQ(font->PerMille(cp), permille) << std::hex << uint32_t(cp);

    // The first half at the settings' size, the rest after a size tag.
    const size_t half = chars.size() / 2;
    std::u32string text;
    for (size_t k = 0; k < chars.size(); ++k) text += (k == half ? U"<size=37>" : U"") + std::u32string(1, chars[k].first);
    TextGenerationSettings s = TopLeft({100, 100}, 200);
    s.font = font;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    TextGenerator g;
    ASSERT_TRUE(g.Populate(Utf8::Encode(text), s));
    int covered = 0;
    for (size_t k = 0, at = 0; k < chars.size(); ++k, ++at) {
        if (k == half) at += 9;  // the tag's code points
        const auto [cp, permille] = chars[k];
        const int size = k < half ? 200 : 37;
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(cp) << std::dec << " at " << size);
        EXPECT_EQ(g.characters()[at].charWidth, permille < 0 ? 0 : float((size * permille + 500) / 1000));
        EXPECT_EQ(g.characters()[at].quad, permille < 0 ? -1 : covered);
        covered += permille >= 0;
    }
    EXPECT_EQ(g.characterCountVisible(), covered);
}

TEST(Utf8, IllFormedBytesBecomeOneReplacementEach) {
    struct Case {
        std::string bytes;
        std::u32string want;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE4\xB8\xAD", U"\u4E2D"},
        {"\xE4\xB8", U"\uFFFD"},  // truncated at the end
        {"\xE4\xB8"
         "a",
         U"\uFFFDa"},                     // truncated before an ASCII byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},    // never a lead byte, then a stray continuation
        {"\xE0\x80\x80", U"\uFFFD"},      // overlong
        {"\xED\xA0\x80", U"\uFFFD"},      // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},  // past U+10FFFF
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xEF\xBF\xBD", U"\uFFFD"},                               // a replacement written out
        {"01234567\xC3\xA9" "89abcdef\xFF", U"01234567\u00E9" "89abcdef\uFFFD"},  // past a block of eight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Utf8::Decode(c.bytes), c.want);
        EXPECT_EQ(Utf8::Length(c.bytes), c.want.size());
        EXPECT_EQ(Utf8::Decode(Utf8::Encode(c.want)), c.want);
        EXPECT_EQ(Utf8::WellFormed(c.bytes), Utf8::Encode(c.want) == c.bytes);
    }
}

// The length of the sequence at a byte past ASCII, or 0 where the bytes there are ill-formed: what
// a walk over the bytes checks as it goes.
TEST(Utf8, SequenceLengthGivesTheWellFormedSequenceOrZero) {
    struct Case {
        std::string bytes;
        size_t pos;
        size_t want;
    };
    const Case cases[] = {
        {"\xC3\xA9x", 0, 2},
        {"a\xE4\xB8\xAD", 1, 3},
        {"\xF0\x9F\x98\x80", 0, 4},
        {"\xEF\xBF\xBD", 0, 3},  // a replacement written out
        {"\xE4\xB8", 0, 0},      // truncated at the end
        {"\xE4\xB8" "a", 0, 0},  // truncated before an ASCII byte
        {"\xC0\xAF", 0, 0},      // never a lead byte
        {"\x80", 0, 0},          // a stray continuation
        {"\xE0\x80\x80", 0, 0},  // overlong
        {"\xED\xA0\x80", 0, 0},  // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Utf8::SequenceLength(c.bytes, c.pos), c.want);
    }
}

// The generator decodes long ASCII runs in blocks: sequences, ill-formed or not, that straddle a
// block's end give the code points the UTF-8 rules give.
TEST(TextGenerator, DecodesByTheUtf8RulesAcrossLongAsciiRuns) {
    const std::string ascii16 = "0123456789abcdef";
    const std::string texts[] = {
        ascii16.substr(0, 15) + "\xC3\xA9" + ascii16 + "\xFF" + ascii16.substr(1) + "\xE4\xB8" + "c",
        ascii16 + ascii16 + ascii16,
        ascii16 + "\xF0\x9F\x98",
        ascii16.substr(0, 9) + "\xF0\x9F\x98\x80" + ascii16 + "\x80\x80" + ascii16,
        [] {
            std::string e;
            for (int k = 0; k < 17; ++k) e += "\xC3\xA9";
            return e;
        }(),
    };
    TextGenerationSettings s = TopLeft({100, 100});
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::u32string cps = Utf8::Decode(text);
        TextGenerator g;
        ASSERT_TRUE(g.Populate(text, s));
        ASSERT_EQ(g.characterCount(), int(cps.size()) + 1);
        float x = 0;
        for (size_t i = 0; i < cps.size(); ++i) {
            EXPECT_EQ(g.characters()[i].cursorPos.x, x) << i;
            EXPECT_EQ(g.characters()[i].charWidth, float(Font::Default()->Advance(cps[i], 20))) << i;
            x += g.characters()[i].charWidth;
        }
    }
}

TEST(TextGenerator, OneQuadPerVisibleCharacterInCornerOrder) {
    TextGenerator g;
    ASSERT_TRUE(g.Populate("ab c", TopLeft({200, 100})));
    EXPECT_EQ(g.characterCount(), 5);
    EXPECT_EQ(g.characterCountVisible(), 3);
    ASSERT_EQ(g.vertexCount(), 12);
    // "a": its box is the advance (10) by ascent plus descent (16 + 4) on the baseline at -16.
    const Vector3 a[4] = {{0, 0, 0}, {10, 0, 0}, {10, -20, 0}, {0, -20, 0}};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g.verts()[size_t(k)].position, a[k]) << k;
    EXPECT_EQ(QuadLefts(g), (std::vector<float>{0, 10, 25}));
    struct Want {
        float x, width;
        int quad;
    };
    const Want chars[] = {{0, 10, 0}, {10, 10, 1}, {20, 5, -1}, {25, 10, 2}, {35, 0, -1}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.characters()[i].cursorPos.x, chars[i].x);
        EXPECT_EQ(g.characters()[i].charWidth, chars[i].width);
        EXPECT_EQ(g.characters()[i].quad, chars[i].quad);
        EXPECT_EQ(g.characters()[i].line, 0);
    }
    // Tabs advance, carriage returns and characters the font lacks take no width; none has a quad.
    struct Blank {
        std::string text;
        float lastX;
    };
    const Blank blanks[] = {{"a\tb", 20},
                            {"a\rb", 10},
                            {"a\x01"
                             "b",
                             10},
                            {"a\xEE\x80\x80"
                             "b",
                             10}};
    for (const Blank& b : blanks) {
        SCOPED_TRACE(testing::PrintToString(b.text));
        g.Populate(b.text, TopLeft({200, 100}));
        EXPECT_EQ(QuadLefts(g), (std::vector<float>{0, b.lastX}));
    }
    EXPECT_FALSE(g.Populate("ab", TextGenerationSettings{}));  // no font
    EXPECT_EQ(g.vertexCount(), 0);
}

TEST(TextGenerator, RichTextTagsAreStrippedAndOthersLiteral) {
    struct Case {
        std::string text;
        bool rich;
        int visible;
        float width;  // of the whole text, size 20
    };
    const Case cases[] = {
        {"<b>ab</b>", true, 2, 20},
        {"<i>a</i>b", true, 2, 20},
        {"<color=#ff0000>a</color>", true, 1, 10},
        {"<color=#FF000080>a", true, 1, 10},
        {"<color=red>a</color>", true, 1, 10},
        {"<size=40>a</size>a", true, 2, 30},
        {"<size=0>aa", true, 2, 2},      // clamped to 1: each advance rounds to 1
        {"<size=9999>a", true, 1, 250},  // clamped to 500
        {"</b></size>a", true, 1, 10},   // a closer is stripped without its opener
        {"<u>a</u>", true, 8, 80},       // not a tag: literal
        {"<color=#ff00>a", true, 14, 135},
        {"<color=nocolor>a", true, 16, 150},
        {"<size=4a>a", true, 10, 95},
        {"<size=>a", true, 8, 75},
        {"<b>a", false, 4, 40},  // rich text off
        {"a<b", true, 3, 30},
    };
    TextGenerator g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextGenerationSettings s = TopLeft({1000, 1000});
        s.richText = c.rich;
        g.Populate(c.text, s);
        EXPECT_EQ(g.characterCountVisible(), c.visible);
        EXPECT_EQ(g.characterCount(), int(Utf8::Length(c.text)) + 1);
        EXPECT_EQ(g.extents().x, c.width);
    }
    EXPECT_EQ(RichTextTagLength(U"<color=#00ff00>x"), 15u);
    EXPECT_EQ(RichTextTagLength(U"<p>"), 0u);
}

TEST(TextGenerator, TagsColourAndSizeTheirCharacters) {
    TextGenerator g;
    g.Populate("<color=#ff0000>a</color><size=40>b</size>c", TopLeft({1000, 1000}));
    ASSERT_EQ(g.characterCountVisible(), 3);
    EXPECT_EQ(g.verts()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(g.verts()[8].color, Color::white());
    // The line is as tall as its largest character: ascent 32, descent 8; all stand on y = -32.
    EXPECT_EQ(g.lines()[0].height, 40);
    EXPECT_EQ(g.verts()[0].position.y, -16);  // "a" top: baseline -32 + ascent 16
    EXPECT_EQ(g.verts()[4].position.y, 0);    // "b" top
    EXPECT_EQ(g.verts()[6].position.y, -40);  // "b" bottom
    EXPECT_EQ(QuadLefts(g), (std::vector<float>{0, 10, 30}));
    // Each tag character is a caret stop of no width and no quad.
    EXPECT_EQ(g.characters()[0].quad, -1);
    EXPECT_EQ(g.characters()[15].quad, 0);
    EXPECT_EQ(g.characters()[15].cursorPos.x, 0);
    EXPECT_EQ(g.characters()[16].charWidth, 0);
}

TEST(TextGenerator, WrapsAtSpacesWideCharactersAndLongWords) {
    struct Case {
        std::string text;
        float width;
        std::vector<int> lineStarts;
        float widest;
    };
    const Case cases[] = {
        {"aaa bbb", 60, {0, 4}, 30},  // the space hangs at the end of the first line
        {"aaa bbb", 65, {0}, 65},
        {"aaa  bbb", 60, {0, 5}, 30},
        {"aaaaaaaa", 60, {0, 6}, 60},  // no space: broken before the character that passes
        {"\u4E2D\u4E2D\u4E2D\u4E2D", 50, {0, 2}, 40},
        {"ab\u4E2Dcd", 45, {0, 3}, 40},  // wide characters break on either side
        {"a\nb", 1000, {0, 2}, 10},
        {"a\n", 1000, {0, 2}, 10},
        {"aa <b>bb</b>", 40, {0, 3}, 20},  // a tag after the space starts the next line
        {"aaa bbb", 0, {0}, 65},           // no width: no wrapping
    };
    TextGenerator g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        g.Populate(c.text, TopLeft({c.width, 1000}));
        std::vector<int> starts;
        for (const UILineInfo& line : g.lines()) starts.push_back(line.startCharIdx);
        EXPECT_EQ(starts, c.lineStarts);
        EXPECT_EQ(g.extents().x, c.widest);
    }
    g.Populate("aaa bbb", TopLeft({60, 1000}));
    EXPECT_EQ(QuadLefts(g), (std::vector<float>{0, 10, 20, 0, 10, 20}));
    EXPECT_EQ(g.characters()[4].line, 1);
    EXPECT_EQ(g.characters()[4].cursorPos.y, -20);
    EXPECT_EQ(g.verts()[12].position.y, -20);
}

TEST(TextGenerator, NineAlignmentsPlaceTheBlockInTheBox) {
    struct Case {
        TextAnchor anchor;
        float x, y;  // top-left of the first quad
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, 50},    {TextAnchor::UpperCenter, -10, 50},
        {TextAnchor::UpperRight, 30, 50},    {TextAnchor::MiddleLeft, -50, 10},
        {TextAnchor::MiddleCenter, -10, 10}, {TextAnchor::MiddleRight, 30, 10},
        {TextAnchor::LowerLeft, -50, -30},   {TextAnchor::LowerCenter, -10, -30},
        {TextAnchor::LowerRight, 30, -30},
    };
    TextGenerator g;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        TextGenerationSettings s = TopLeft({100, 100});
        s.pivot = {0.5f, 0.5f};
        s.textAnchor = c.anchor;
        g.Populate("ab", s);
        EXPECT_EQ(g.verts()[0].position.x, c.x);
        EXPECT_EQ(g.verts()[0].position.y, c.y);
    }
    // Lines are aligned one by one, a wrapped line without its hanging space.
    TextGenerationSettings s = TopLeft({40, 100});
    s.textAnchor = TextAnchor::UpperRight;
    g.Populate("aaa b", s);
    EXPECT_EQ(QuadLefts(g), (std::vector<float>{10, 20, 30, 30}));
}

TEST(TextGenerator, LineSpacingTruncationAndPreferredSizes) {
    TextGenerator g;
    TextGenerationSettings s = TopLeft({1000, 1000});
    s.lineSpacing = 1.5f;
    g.Populate("a\nb\nc", s);
    EXPECT_EQ(g.lines()[1].topY, -30);
    EXPECT_EQ(g.lines()[2].topY, -60);
    EXPECT_EQ(g.extents().y, 80);  // first line 20, then two pitches of 30

    s = TopLeft({1000, 50});
    g.Populate("a\nb\nc", s);
    EXPECT_EQ(g.characterCountVisible(), 2);  // the third line ends at 60, below the box
    EXPECT_EQ(g.characters()[4].quad, -1);
    EXPECT_EQ(g.lineCount(), 3);
    s.textAnchor = TextAnchor::LowerLeft;  // the drawn lines are what is aligned: 40 in a box of 50
    g.Populate("a\nb\nc", s);
    EXPECT_EQ(g.verts()[0].position.y, -10);
    s.textAnchor = TextAnchor::UpperLeft;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    g.Populate("a\nb\nc", s);
    EXPECT_EQ(g.characterCountVisible(), 3);

    s = TopLeft({30, 0});
    EXPECT_EQ(g.GetPreferredWidth("aa bb\nccc", s), 45);   // unwrapped
    EXPECT_EQ(g.GetPreferredHeight("aa bb\nccc", s), 60);  // wrapped at 30: "aa ", "bb", "ccc"
    s.scaleFactor = 2;
    EXPECT_EQ(g.GetPreferredWidth("aa bb\nccc", s), 90);  // pixels
}

TEST(TextGenerator, BestFitTakesTheLargestSizeThatFits) {
    TextGenerator g;
    TextGenerationSettings s = TopLeft({30, 100});
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 4;
    s.resizeTextMaxSize = 40;
    g.Populate("aaaa", s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 14);  // 4 x 7 = 28; at 15 each "a" is 8
    EXPECT_EQ(g.extents().x, 28);
    s.generationExtents = {1, 1};
    g.Populate("aaaa", s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 4);  // nothing fits: the least size
    s.resizeTextForBestFit = false;
    g.Populate("aaaa", s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 20);
}

TEST(TextGenerator, ScaleFactorWorksInPixels) {
    TextGenerator g;
    TextGenerationSettings s = TopLeft({50, 50});
    s.scaleFactor = 2;
    s.pivot = {0, 0};
    g.Populate("ab", s);
    EXPECT_EQ(g.verts()[0].position.y, 100);  // the box is 100 pixels tall about a bottom pivot
    EXPECT_EQ(g.verts()[1].position.x, 20);
    EXPECT_EQ(g.verts()[2].position.y, 60);
}

TEST(TextGenerator, TextPastTheQuadLimitIsNotDrawnAndLoggedOnce) {
    LogCapture log;
    TextGenerator g;
    const std::string text(size_t(TextGenerator::kMaxQuads) + 10, 'a');
    TextGenerationSettings s = TopLeft({0, 0});
    s.verticalOverflow = VerticalWrapMode::Overflow;
    g.Populate(text, s);
    g.Populate(text + "b", s);
    EXPECT_EQ(g.characterCountVisible(), TextGenerator::kMaxQuads);
    EXPECT_EQ(g.characterCount(), int(text.size()) + 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace

namespace {

// Every seed of the text fuzz target keeps the generator's counting rules and the input field's
// bounds.
TEST(TextFuzzCorpus, SeedsKeepTheRules) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "text";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        FuzzText::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GE(seeds, 5u);
}

}  // namespace
