#pragma once
// A font as a fixed metrics table, not a font file: ascent and descent per mille of the font
// size, an advance per mille for ranges of code points, and coverage (a code point outside every
// range has no glyph). Advances are whole pixels: floor(size x per mille / 1000 + 0.5). Nothing is
// rasterised; a request to render characters is recorded for the code that asks for it. Fonts are
// found by name: the built-in "Default" is always there, tests register their own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// One glyph as the font answers it (pixels at `size`).
struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;
};

// Code points `first`..`last` advance `permille` of the font size.
struct AdvanceRange {
    char32_t first = 0;
    char32_t last = 0;
    int permille = 0;
};

class Font {
public:
    static constexpr int kMaxSize = 500;
    // Code points below this are answered from a flat table (every alphabet of two UTF-8 bytes)
    // by their class: the index of their advance per mille among the table's distinct ones. A
    // font of more distinct advances there than classes leaves the rest to the ranges.
    static constexpr char32_t kTableRange = 0x800;
    static constexpr uint8_t kNoClass = 255;

    // Where ranges overlap, the first listed holds.
    Font(std::string name, int ascent, int descent, std::vector<AdvanceRange> ranges);

    // The built-in font: ascent 800, descent 200 (line height = font size); space 250; printable
    // ASCII 500 but ".,:;'!|il" 250 and "MW@%&" 750; Latin-1 and Latin Extended 500; Hangul, CJK,
    // kana, full-width forms, emoji U+1F300-U+1FAFF and planes 2-3 1000; everything else 500;
    // controls (but tab, line feed and carriage return) and private use not covered.
    static const std::shared_ptr<Font>& Default();
    // Registers a font under its name (replacing one of the same name; "Default" cannot be).
    static void Register(std::shared_ptr<Font> font);
    // Null when no font has that name.
    static std::shared_ptr<Font> Find(std::string_view name);

    const std::string& name() const { return name_; }
    int ascent() const { return ascent_; }    // per mille
    int descent() const { return descent_; }  // per mille

    bool HasCharacter(char32_t cp) const { return PerMille(cp) >= 0; }
    // The advance per mille of a covered code point; -1 when not covered.
    int PerMille(char32_t cp) const {
        if (cp < kTableRange && classes_[cp] != kNoClass) return classPerMille_[classes_[cp]];
        return PerMilleOfRanges(cp);
    }
    // Whole pixels of `permille` at `size`.
    static int Scale(int size, int permille) { return int((int64_t(size) * permille + 500) / 1000); }
    // The advance at `size`; 0 when not covered.
    int Advance(char32_t cp, int size) const;
    int Ascent(int size) const { return Scale(size, ascent_); }
    int Descent(int size) const { return Scale(size, descent_); }

    // False (and `info` untouched) when the code point is not covered.
    bool GetCharacterInfo(char32_t cp, CharacterInfo& info, int size,
                          FontStyle style = FontStyle::Normal) const;

    // The font's advances at one size, read without a division for the code points of the flat
    // table (each of the table's distinct advances is scaled once per size).
    class Sized {
    public:
        Sized(const Font& font, int size) : font_(&font) { SetSize(size); }
        void SetSize(int size);
        // The advance in pixels; -1 when not covered.
        int Advance(char32_t cp) const {
            if (cp < kTableRange && font_->classes_[cp] != kNoClass) return advances_[font_->classes_[cp]];
            const int permille = font_->PerMilleOfRanges(cp);
            return permille < 0 ? -1 : Scale(size_, permille);
        }

    private:
        const Font* font_;
        int size_ = 0;
        std::array<int, kNoClass> advances_;  // of the font's classes at size_ (the first classCount_)
    };

    struct RenderRequest {
        std::string characters;
        int size = 0;
        FontStyle style = FontStyle::Normal;
    };
    // Records the request; a table covers what it covers, so no glyph is added.
    void RequestCharactersInTexture(std::string_view characters, int size,
                                    FontStyle style = FontStyle::Normal);
    const std::vector<RenderRequest>& renderRequests() const { return requests_; }
    void ClearRenderRequests() { requests_.clear(); }

private:
    int PerMilleOfRanges(char32_t cp) const;

    std::string name_;
    int ascent_;
    int descent_;
    std::vector<AdvanceRange> ranges_;
    std::array<uint8_t, kTableRange> classes_;
    std::array<int, kNoClass> classPerMille_;  // the first classCount_ hold
    int classCount_ = 0;
    std::vector<RenderRequest> requests_;
};

}  // namespace Engine
