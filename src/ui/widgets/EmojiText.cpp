/*
 * Lays out text with its bracketed codes swapped for placeholders and draws sheet quads over the
 * placeholders of listed codes. OnPopulateMesh gets the shared table, rewrites the text byte by
 * byte while noting where each code went, has the generator lay out the result, then matches
 * placeholders to quads and emits them in order. The size queries go another way, through
 * FindEmojiCodes and DisplayText on decoded code points. Both ways rest on CodeEnd and must
 * produce the same display text, or the measured size would not fit what is drawn.
 */
#include "ui/widgets/EmojiText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>

#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/ui/PerWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"

namespace Corvane {

namespace {

constexpr const char* kTableKey = "emoji_conf.lua";
constexpr const char* kTableBundle = "emoji_conf";

// Plain ranges keep the answer independent of the locale and defined for every code point.
bool IsCodeCharacter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The end (past its "]") of the code starting at the "[" at `i`, or 0 when none does. A "[" read
// among the letters after `i` finds no code either: letters are no "]".
template <class Chars>
size_t CodeEnd(Chars text, size_t i) {
    // Serves code points and UTF-8 bytes alike: a byte of a multi-byte character falls outside the
    // ASCII ranges and ends the run. For "a[bq05]" with i = 1 the run stops at j = 6 and the
    // result is 7; for "[]" the run is empty and the result is 0.
    size_t j = i + 1;
    while (j < text.size() && IsCodeCharacter(char32_t(text[j]))) ++j;
    return j > i + 1 && j < text.size() && text[j] == ']' ? j + 1 : 0;
}

// A decimal number as the table writes it: digits with an optional sign, point and exponent,
// white space around; nothing else, and finite.
std::optional<float> Number(std::string_view field) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!field.empty() && space(field.front())) field.remove_prefix(1);
    while (!field.empty() && space(field.back())) field.remove_suffix(1);
    // from_chars accepts no leading plus, so it is dropped first.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    // from_chars would also read "inf" and "nan", which this test on the first character turns
    // away. "-inf" gets past it and is caught by isfinite below.
    if (field.empty() || !(field.front() == '-' || field.front() == '.' || (field.front() >= '0' && field.front() <= '9')))
        return std::nullopt;
    float value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must reach the end of the field, so "12px" is refused whole rather than read as
    // 12.
    if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The parts are views into `text`, which must outlive them. Empty parts are kept, so a blank field
// does not shift the numbers of those after it: "a", tab, tab, "b" gives three parts, and an empty
// text gives one.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t begin = 0;;) {
        const size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) return parts;
        begin = end + 1;
    }
}

struct SharedTable {
    bool loaded = false;
    EmojiMap map;
};

// The run's table, read on first use; a missing table leaves it empty.
const EmojiMap& LoadedTable() {
    SharedTable& shared = Engine::OfCurrentWorld<SharedTable>();
    if (shared.loaded) return shared.map;
    // Set before the load is tried, so a failed load is not repeated on every redraw.
    shared.loaded = true;
    std::shared_ptr<Engine::TextAsset> text;
    try {
        if (Asset::AssetBundleManager* loader = Asset::AssetBundleManager::Instance())
            text = loader->LoadAssetSync(kTableKey).Require<Engine::TextAsset>();
    } catch (const std::exception&) {
        // `text` stays null here, so the missing case below is logged as well and the map stays
        // empty.
        Engine::Log::Error(std::string(kTableKey) + ": not a text asset");
    }
    // The bundle is released whether or not the load worked. `text` holds its own share of the
    // asset, which is parsed only afterwards.
    if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->UnLoadBundle(kTableBundle);
    if (!text) {
        Engine::Log::Error(std::string(kTableKey) + ": missing; no emoji is drawn");
        return shared.map;
    }
    shared.map = ParseEmojiTable(text->text());
    return shared.map;
}

// Replaces `shown` by the display text: `raw` with every code made "%%", as UTF-8.
void DisplayTextInto(std::u32string_view raw, const std::vector<EmojiCode>& codes, std::string& shown) {
    shown.clear();
    const auto append = [&shown](std::u32string_view part) {
        for (const char32_t c : part) {
            if (c < 0x80) {
                shown.push_back(char(c));
            } else {
                Engine::Utf8::Append(shown, c);
            }
        }
    };
    // `at` is the first code point not yet copied. The codes must rise without overlapping, or the
    // length passed to substr would wrap below zero. "hi [a]!" with the code {3, 3} becomes "hi
    // %%!".
    size_t at = 0;
    for (const EmojiCode& code : codes) {
        append(raw.substr(at, size_t(code.index) - at));
        shown.append("%%");
        at = size_t(code.index + code.length);
    }
    append(raw.substr(at));
}

std::string DisplayText(std::u32string_view raw, const std::vector<EmojiCode>& codes) {
    std::string shown;
    DisplayTextInto(raw, codes, shown);
    return shown;
}

}  // namespace

std::vector<EmojiCode> FindEmojiCodes(std::u32string_view text) {
    std::vector<EmojiCode> codes;
    for (size_t i = text.find(U'['); i != std::u32string_view::npos; i = text.find(U'[', i)) {
        if (const size_t end = CodeEnd(text, i)) {
            codes.push_back({int(i), int(end - i)});
            i = end;
        } else {
            // One step only, since the next "[" may open a real code: in "[[ok]" the try at 0
            // fails and the one at 1 gives {1, 4}.
            ++i;
        }
    }
    return codes;
}

EmojiMap ParseEmojiTable(std::string_view text) {
    EmojiMap map;
    const std::vector<std::string_view> lines = Split(text, '\n');
    // Index 0 is the header. Messages count lines from 1, hence n + 1 below.
    for (size_t n = 1; n < lines.size(); ++n) {
        if (lines[n].empty()) continue;
        const std::string where = std::string(kTableKey) + ": line " + std::to_string(n + 1);
        const std::vector<std::string_view> fields = Split(lines[n], '\t');
        if (fields.size() < 6) {
            Engine::Log::Error(where + " has fewer than six fields; skipped");
            continue;
        }
        // Number trims white space, so a carriage return left at the end of the line does not
        // spoil the last field.
        const auto x = Number(fields[3]), y = Number(fields[4]), size = Number(fields[5]);
        if (!x || !y || !size) {
            Engine::Log::Error(where + " holds a field that is no number; skipped");
            continue;
        }
        // The code is stored untrimmed and drawing looks it up with its brackets, so the field has
        // to hold "[bq05]", not "bq05". emplace leaves an existing entry alone, which is what
        // keeps the first line's values.
        if (!map.emplace(std::string(fields[1]), EmojiInfo{*x, *y, *size}).second)
            Engine::Log::Error(where + " repeats the code " + std::string(fields[1]) + "; the first is kept");
    }
    return map;
}

const EmojiMap* EmojiText::m_EmojiIndexDict() {
    // Does not start the load itself. After a failed load the result is an empty map rather than
    // null, as the flag is set either way.
    const SharedTable& shared = Engine::OfCurrentWorld<SharedTable>();
    return shared.loaded ? &shared.map : nullptr;
}

std::string EmojiText::emojiText() const {
    const std::u32string raw = Engine::Utf8::Decode(text());
    return DisplayText(raw, FindEmojiCodes(raw));
}

float EmojiText::preferredWidth() const { return PreferredWidthOf(emojiText()); }
float EmojiText::preferredHeight() const { return PreferredHeightOf(emojiText()); }

void EmojiText::OnPopulateMesh(Engine::VertexHelper& vh) {
    using Engine::UIVertex;
    // Cleared ahead of the early returns, so a missing font or an empty layout leaves no old mesh
    // behind.
    vh.Clear();
    if (!font()) return;
    const EmojiMap& table = LoadedTable();

    struct Guard {
        // The destructor puts the flag back to false on every way out, the early returns below
        // included.
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(disableFontTextureRebuiltCallback_);

    // The codes and the display text read off the bytes: a code is ASCII, so it never starts or
    // ends inside a code point. Ill-formed bytes read as U+FFFD first, as everywhere else.
    std::string_view raw = text();
    if (!Engine::Utf8::WellFormed(raw)) {
        // Kept in a member because `raw` is only a view and is still read when the codes are
        // looked up below.
        wellFormed_ = Engine::Utf8::Encode(Engine::Utf8::Decode(raw));
        raw = wellFormed_;
    }
    display_.clear();
    codes_.clear();
    size_t shown = 0, copied = 0;  // code points of the display text; bytes of `raw` taken
    for (size_t i = raw.find('['); i != std::string_view::npos; i = raw.find('[', i)) {
        const size_t end = CodeEnd(raw, i);
        if (!end) {
            ++i;
            continue;
        }
        // Bytes of the form 10xxxxxx continue a character, so counting the others counts code
        // points. A two-byte letter before "[a]" puts the bracket at byte 2 but `shown` at 1, and
        // it is `shown` that indexes the generator's characters.
        for (size_t k = copied; k < i; ++k) shown += (static_cast<unsigned char>(raw[k]) & 0xC0) != 0x80;
        display_.append(raw.substr(copied, i - copied));
        codes_.push_back({shown, i, end});
        display_.append("%%");
        shown += 2;
        i = copied = end;
    }
    display_.append(raw.substr(copied));
    const Engine::RectTransform* rect = rectTransform();
    Engine::TextGenerator& generator = cachedTextGenerator();
    generator.Populate(display_, GetGenerationSettings(rect ? rect->rect().size() : Engine::Vector2{}));
    const std::vector<UIVertex>& verts = generator.verts();
    const int n = int(verts.size());
    if (n <= 0) return;

    // Each listed code covers the quads of its own placeholders in this one layout: the first
    // placeholder's quad, and the second's when it is drawn right after it. Codes come in order,
    // so their quads rise.
    covers_.clear();
    // Without rich text no code gets a cover, and the placeholders are drawn as ordinary
    // characters.
    if (supportRichText()) {
        const std::vector<Engine::UICharInfo>& chars = generator.characters();
        for (const ShownCode& code : codes_) {
            const size_t at = code.shown;
            // The generator may hold fewer characters than the display text, and a negative quad
            // means there is nothing to cover; such a code is left out.
            if (at >= chars.size() || chars[at].quad < 0) continue;
            key_.assign(raw.substr(code.start, code.end - code.start));
            const auto listed = table.find(key_);
            if (listed == table.end()) continue;
            const int quad = chars[at].quad;
            // Unless the second placeholder has the very next quad, only one quad is replaced, so
            // the quad of some other character is not swallowed.
            const bool second = at + 1 < chars.size() && chars[at + 1].quad == quad + 1;
            covers_.push_back({quad, second ? 2 : 1, listed->second});
        }
    }

    const float unit = 1 / pixelsPerUnit();
    const Engine::Vector2 first{verts[0].position.x * unit, verts[0].position.y * unit};
    const Engine::Vector2 offset = PixelAdjustPoint(first) - first;
    if (offset.x != 0 || offset.y != 0) {
        vh.AddQuadsScaled(verts.data(), size_t(n / 4), unit, offset);
        return;
    }
    // Plain quads and emoji go out in layout order. With six quads and a cover of two at quad 2,
    // quads 0 and 1 are drawn, then the emoji, `from` becomes 4, and quads 4 and 5 follow after
    // the loop.
    int from = 0;  // the next quad not yet drawn
    for (const Cover& cover : covers_) {
        if (cover.quad < from) continue;  // the second placeholder of the code before
        vh.AddQuadsScaled(verts.data() + 4 * from, size_t(cover.quad - from), unit, {});
        const size_t i = size_t(cover.quad) * 4;
        UIVertex topLeft = verts[i], topRight = verts[i + 1];
        UIVertex bottomRight = verts[i + 2], bottomLeft = verts[i + 3];
        const float gw = topRight.position.x - topLeft.position.x;
        // The width of the first placeholder is doubled to stand for the pair. A glyph 10 wide
        // gives a side of 0.7 * 2 * 10 = 14.
        const float size = ICON_SCALE_OF_DOUBLE_SYMBOLE * 2 * gw;
        const float h = topRight.position.y - bottomRight.position.y;
        // Grows the quad equally up and down until it is as high as the side: a height of 8 and a
        // side of 14 give 3 each way. A glyph taller than the side makes this negative and shrinks
        // the quad.
        const float half = (size - h) / 2;
        // The left edge goes to 0.3 and the right edge to 1.3 sides from the glyph's old left
        // edge. The right corners already stand gw along, so that is taken off: for a side of 14
        // and gw of 10 they move by 8.2 and the left ones by 4.2, leaving a width of 14.
        topLeft.position.x += 0.3f * size;
        topLeft.position.y += half;
        topRight.position.x += 1.3f * size - gw;
        topRight.position.y += half;
        bottomRight.position.x += 1.3f * size - gw;
        bottomRight.position.y -= half;
        bottomLeft.position.x += 0.3f * size;
        bottomLeft.position.y -= half;
        const EmojiInfo& e = cover.info;
        // Pulls each edge in by a 64th of the side, which keeps texture filtering from reaching
        // into neighbouring emoji. A side of 0.125 gives an inset of about 0.00195.
        const float inset = e.size / 64;
        bottomLeft.uv1 = {e.x + inset, e.y + inset};
        bottomRight.uv1 = {e.x + e.size - inset, e.y + inset};
        topRight.uv1 = {e.x + e.size - inset, e.y + e.size - inset};
        topLeft.uv1 = {e.x + inset, e.y + e.size - inset};
        // The same corner order as the generator's quads: top left, top right, bottom right,
        // bottom left.
        m_TempVerts = {topLeft, topRight, bottomRight, bottomLeft};
        vh.AddQuadsScaled(m_TempVerts.data(), 1, unit, {});
        // Capped at the number of quads, since the count in the last call below is unsigned and
        // would wrap if `from` went past it.
        from = std::min(cover.quad + cover.quads, n / 4);
    }
    vh.AddQuadsScaled(verts.data() + 4 * from, size_t(n / 4 - from), unit, {});
}

}  // namespace Corvane
