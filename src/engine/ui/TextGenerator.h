#pragma once
// Lays text out with a fixed-metrics Font: the layout every text component, every measurement
// and every index rule of the UI rests on. Exact numbers, no shaping.
//
// Input is UTF-8; a character is a code point (ill-formed bytes become U+FFFD). With rich text
// on, the tags <b>, <i>, <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <size=N> and the closers
// </b>, </i>, </color>, </size> are stripped (a closer always is, whether or not its opener came
// first); anything else between "<" and ">" is ordinary text. A size tag is clamped to 1-500.
//
// Output, in pixels (the settings' sizes times their scale factor) relative to the pivot of the
// extents' box: one quad per visible character, its vertices top-left, top-right, bottom-right,
// bottom-left, its box the advance times the ascent plus descent, standing on the line's
// baseline. Spaces, tabs, line feeds, carriage returns, stripped tags and characters the font
// does not cover have no quad. `characterCount` is the number of code points plus one (a caret
// stop after the last); `characterCountVisible` the number of quads.
//
// Lines: a line feed ends a line; with wrapping, a line breaks before the character that would
// pass the box's width, at the last space on the line (the spaces stay, hanging, at the end of
// the first line and take no width), or before that character when the line has no space. Wide
// characters (CJK, kana, Hangul, full-width) may break anywhere. A line's height is the largest
// ascent plus the largest descent of its characters (of the base size when it has none); the
// next line's top is the previous top minus its height times the line spacing. With vertical
// truncation, lines that end below the box are laid out but not drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/Vector2.h"
#include "engine/ui/VertexHelper.h"

namespace Engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool richText = true;
    float scaleFactor = 1;  // pixels per unit: sizes and extents are multiplied by it
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Vector2 generationExtents;  // the box, in units
    Vector2 pivot{0.5f, 0.5f};  // the origin of the output within the box
    Color color = Color::white();
    friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

// One character (code point) of the input, and the caret stop after the last.
struct UICharInfo {
    Vector2 cursorPos;  // x of the caret before the character; y the top of its line
    float charWidth = 0;
    int line = 0;
    int quad = -1;  // its quad; -1 without one
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
};

class TextGenerator {
public:
    // Quads drawn at most; characters past them are laid out but not drawn (logged once).
    static constexpr int kMaxQuads = 16250;

    // Lays the text out; false when the settings have no font (the result is then empty).
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    // Forgets the cached result, so the next Populate lays out again.
    void Invalidate() { valid_ = false; }

    // The widest line, unwrapped (pixels).
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    // The height of every line wrapped at the extents' width, none truncated (pixels).
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<UIVertex>& verts() const { return verts_; }
    int vertexCount() const { return int(verts_.size()); }
    const std::vector<UICharInfo>& characters() const { return chars_; }
    int characterCount() const { return int(chars_.size()); }
    int characterCountVisible() const { return int(verts_.size() / 4); }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    int lineCount() const { return int(lines_.size()); }
    // The size laid out with: best fit's pick, else the settings' size (pixels).
    int fontSizeUsedForBestFit() const { return fontSizeUsed_; }
    // The laid-out width of the widest line and the height of every line (pixels).
    Vector2 extents() const { return {textWidth_, textHeight_}; }

private:
    // The size and colour of a run of glyphs, one per change a tag makes.
    struct Style {
        int size = 0;  // pixels
        Color color;
    };
    // A laid-out line: code points [start, end); a line feed ends its own line.
    struct Line {
        size_t start = 0, end = 0;
        int width = 0, ascent = 0, descent = 0;
        float top = 0;
        bool kept = true;
    };
    void Layout(const std::u32string& text, const TextGenerationSettings& settings, int size, Vector2 box,
                bool wrap, bool truncate, bool draw);

    std::string cachedText_;
    TextGenerationSettings cachedSettings_;
    bool valid_ = false;
    bool overLimitLogged_ = false;
    std::vector<UIVertex> verts_;
    std::vector<UICharInfo> chars_;
    std::vector<UILineInfo> lines_;
    // Scratch of Populate and Layout, kept between layouts so that no layout allocates anew.
    std::u32string decoded_;
    std::vector<Line> layoutLines_;
    std::vector<Style> styles_;        // every style met, the settings' first
    std::vector<Color> colorStack_;
    std::vector<int> sizeStack_;       // pixels
    int fontSizeUsed_ = 0;
    float textWidth_ = 0;
    float textHeight_ = 0;
    bool fits_ = true;
};

// The rich-text tag at the start of `text` (which begins with "<"), as the generator strips it:
// its length in code points, or 0 when it is no tag.
size_t RichTextTagLength(std::u32string_view text);

}  // namespace Engine
