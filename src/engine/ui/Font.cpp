/*
 * Builds fonts from advance ranges and keeps the named ones in a registry guarded by a mutex. The
 * constructor condenses the ranges into a class table for low code points, which later lookups
 * read, falling back to a scan of the ranges. Pixel advances all come from Scale, either per call
 * or once per class in Sized. The built-in font lives outside the registry, so finding it takes no
 * lock.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// Order matters, as the first matching range wins: "i" must meet its own 250 before the printable
// ASCII block answers 500.
std::vector<AdvanceRange> DefaultRanges() {
    std::vector<AdvanceRange> r;
    const auto one = [&](char32_t cp, int permille) { r.push_back({cp, cp, permille}); };
    for (char c : std::string_view(".,:;'!|il")) one(char32_t(c), 250);
    for (char c : std::string_view("MW@%&")) one(char32_t(c), 750);
    one(U'\t', 500);
    one(U'\n', 500);
    one(U'\r', 500);
    one(U' ', 250);
    r.push_back({0x21, 0x7E, 500});   // printable ASCII
    r.push_back({0xA0, 0x24F, 500});  // Latin-1 and Latin Extended
    const AdvanceRange wide[] = {
        {0x1100, 0x11FF, 1000},  // Hangul jamo
        {0x2E80, 0xA4CF, 1000},  // CJK radicals, symbols, kana, bopomofo, CJK ideographs, Yi
        {0xA960, 0xA97F, 1000},  // Hangul jamo extended
        {0xAC00, 0xD7FF, 1000},  // Hangul syllables and jamo extended
        {0xF900, 0xFAFF, 1000},  // CJK compatibility ideographs
        {0xFE30, 0xFE4F, 1000},  // CJK compatibility forms
        {0xFF01, 0xFF60, 1000},  // full-width forms
        {0xFFE0, 0xFFE6, 1000},   {0x1F300, 0x1FAFF, 1000},  // emoji
        {0x20000, 0x3FFFF, 1000},                            // planes 2 and 3
    };
    r.insert(r.end(), std::begin(wide), std::end(wide));
    // Everything else is 500 except controls and private use, which are not covered.
    r.push_back({0xA0, 0xDFFF, 500});
    // The gap from 0xE000 to 0xF8FF matches no range, so code points there come out as -1.
    r.push_back({0xF900, 0xEFFFF, 500});
    return r;
}

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

// The transparent comparator lets Find look up a string_view without building a string.
std::map<std::string, std::shared_ptr<Font>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}

}  // namespace

// Not covered (-1) is a class like any other. The default font needs four below kTableRange, met
// in the order -1, 500 (tab), 250 (space) and 750 (percent sign).
Font::Font(std::string name, int ascent, int descent, std::vector<AdvanceRange> ranges)
    : name_(std::move(name)), ascent_(ascent), descent_(descent), ranges_(std::move(ranges)) {
    for (char32_t cp = 0; cp < kTableRange; ++cp) {
        const int permille = PerMilleOfRanges(cp);
        const int* known = std::find(classPerMille_.data(), classPerMille_.data() + classCount_, permille);
        if (known == classPerMille_.data() + classCount_) {
            // Index 255 is the no-class mark, so at most 255 classes exist; later new advances are
            // looked up in the ranges.
            if (classCount_ == kNoClass) {
                classes_[cp] = kNoClass;
                continue;
            }
            classPerMille_[classCount_++] = permille;
        }
        classes_[cp] = uint8_t(known - classPerMille_.data());
    }
}

const std::shared_ptr<Font>& Font::Default() {
    static const std::shared_ptr<Font> font = std::make_shared<Font>("Default", 800, 200, DefaultRanges());
    return font;
}

void Font::Register(std::shared_ptr<Font> font) {
    if (!font) return;
    if (font->name() == "Default") {
        Log::Error("Font: the built-in font \"Default\" cannot be replaced");
        return;
    }
    std::lock_guard guard(RegistryLock());
    // The key is read before the pointer is emptied, since std::move is only a cast and the move
    // happens in the assignment.
    Registry()[font->name()] = std::move(font);
}

std::shared_ptr<Font> Font::Find(std::string_view name) {
    if (name == "Default") return Default();
    std::lock_guard guard(RegistryLock());
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

int Font::PerMilleOfRanges(char32_t cp) const {
    for (const AdvanceRange& range : ranges_)
        if (cp >= range.first && cp <= range.last) return range.permille;
    return -1;
}

// At size 14, 250 per mille gives (3500 + 500) / 1000 = 4 pixels. The -1 is kept apart because
// scaling it would round to 0 and make an uncovered code point look covered.
void Font::Sized::SetSize(int size) {
    size_ = size;
    for (int c = 0; c < font_->classCount_; ++c) {
        const int permille = font_->classPerMille_[c];
        advances_[c] = permille < 0 ? -1 : Scale(size, permille);
    }
}

int Font::Advance(char32_t cp, int size) const {
    const int permille = PerMille(cp);
    return permille < 0 ? 0 : Scale(size, permille);
}

bool Font::GetCharacterInfo(char32_t cp, CharacterInfo& info, int size, FontStyle style) const {
    const int permille = PerMille(cp);
    if (permille < 0) return false;
    // The style is only echoed back; bold and italic advance like normal.
    info = {cp, size, style, Scale(size, permille)};
    return true;
}

void Font::RequestCharactersInTexture(std::string_view characters, int size, FontStyle style) {
    requests_.push_back({std::string(characters), size, style});
}

}  // namespace Engine
