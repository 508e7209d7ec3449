#pragma once
// The chat input box's text. Emoji are written into the text as codes, "[" one or more ASCII
// letters or digits "]" (the box writes "[bq05]"); the text is laid out with every code replaced
// by the two placeholder characters "%%", and over the placeholders of every code the emoji table
// lists a square emoji of the emoji sheet is drawn (its sheet coordinates in the vertices' second
// texture coordinates). A code the table does not list keeps its placeholders on screen.
//
// The emoji table is the text asset "emoji_conf.lua" of the bundle "emoji_conf", read once per
// run on the first drawing of any emoji text: lines split at line feeds, the first a header,
// empty lines skipped, the others at least six tab-separated fields of which field 1 is the code
// and fields 3, 4 and 5 the emoji's x, y and side on the sheet.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Text.h"

namespace Corvane {

// One code in a text, in code points.
struct EmojiCode {
    int index = 0;
    int length = 0;
};

// The codes of a text in order, leftmost first, none overlapping.
std::vector<EmojiCode> FindEmojiCodes(std::u32string_view text);

// Where an emoji lies on the sheet: its lower-left corner and its side, in the units of the
// vertices' second texture coordinates.
struct EmojiInfo {
    float x = 0;
    float y = 0;
    float size = 0;
    friend bool operator==(const EmojiInfo&, const EmojiInfo&) = default;
};

using EmojiMap = std::unordered_map<std::string, EmojiInfo>;

// Reads the emoji table's text. A line with fewer than six fields or a field 3-5 that is no
// decimal number (read without locale; surrounding white space allowed) is skipped and logged
// with its line number; of a repeated code the first line holds.
EmojiMap ParseEmojiTable(std::string_view text);

class EmojiText : public Engine::Text {
public:
    // The emoji's side as a share of the width of its two placeholders.
    static constexpr float ICON_SCALE_OF_DOUBLE_SYMBOLE = 0.7f;

    // The table shared by every emoji text of this run; null until the first drawing loads it.
    static const EmojiMap* m_EmojiIndexDict();

    // The text with every code replaced by "%%" (ill-formed UTF-8 read as U+FFFD).
    std::string emojiText() const;

    // Those of the display text.
    float preferredWidth() const override;
    float preferredHeight() const override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<EmojiText>(*this); }

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    // A listed code's emoji over the quads of its placeholders.
    struct Cover {
        int quad = 0;
        int quads = 1;
        EmojiInfo info;
    };

    std::array<Engine::UIVertex, 4> m_TempVerts{};
    // A code of the text: its first placeholder's place in the display text (code points), and its
    // bytes [start, end) in the text.
    struct ShownCode {
        size_t shown = 0;
        size_t start = 0, end = 0;
    };

    // Scratch of the mesh, kept between rebuilds.
    std::string wellFormed_;  // the text with ill-formed bytes made U+FFFD, when it has any
    std::vector<ShownCode> codes_;
    std::string display_;
    std::string key_;
    std::vector<Cover> covers_;
};

}  // namespace Corvane
