#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace Engine {

namespace {

// A tag is short: the scan from "<" stops here, so a text of many "<" stays linear.
constexpr size_t kMaxTagLength = 32;

enum class TagKind { None, Bold, Italic, Color, Size, EndBold, EndItalic, EndColor, EndSize };

struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;
    Color color;
    int size = 0;
};

struct NamedColor {
    std::u32string_view name;
    Color color;
};
constexpr NamedColor kNamedColors[] = {
    {U"aqua", {0, 1, 1, 1}},
    {U"black", {0, 0, 0, 1}},
    {U"blue", {0, 0, 1, 1}},
    {U"brown", {0.647f, 0.165f, 0.165f, 1}},
    {U"cyan", {0, 1, 1, 1}},
    {U"darkblue", {0, 0, 0.627f, 1}},
    {U"fuchsia", {1, 0, 1, 1}},
    {U"green", {0, 0.502f, 0, 1}},
    {U"grey", {0.502f, 0.502f, 0.502f, 1}},
    {U"lightblue", {0.678f, 0.847f, 0.902f, 1}},
    {U"lime", {0, 1, 0, 1}},
    {U"magenta", {1, 0, 1, 1}},
    {U"maroon", {0.502f, 0, 0, 1}},
    {U"navy", {0, 0, 0.502f, 1}},
    {U"olive", {0.502f, 0.502f, 0, 1}},
    {U"orange", {1, 0.647f, 0, 1}},
    {U"purple", {0.502f, 0, 0.502f, 1}},
    {U"red", {1, 0, 0, 1}},
    {U"silver", {0.753f, 0.753f, 0.753f, 1}},
    {U"teal", {0, 0.502f, 0.502f, 1}},
    {U"white", {1, 1, 1, 1}},
    {U"yellow", {1, 0.922f, 0.016f, 1}},
};

int Hex(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

bool ParseColor(std::u32string_view v, Color& out) {
    if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t k = 0; k + 1 < v.size(); k += 2) {
            const int hi = Hex(v[k + 1]), lo = Hex(v[k + 2]);
            if (hi < 0 || lo < 0) return false;
            c[k / 2] = float(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    for (const NamedColor& named : kNamedColors) {
        if (named.name == v) {
            out = named.color;
            return true;
        }
    }
    return false;
}

Tag ParseTag(std::u32string_view text) {
    Tag tag;
    if (text.empty() || text[0] != '<') return tag;
    const size_t close = text.substr(0, kMaxTagLength).find('>');
    if (close == std::u32string_view::npos) return tag;
    const std::u32string_view body = text.substr(1, close - 1);
    struct Plain {
        std::u32string_view body;
        TagKind kind;
    };
    static constexpr Plain kPlain[] = {{U"b", TagKind::Bold},          {U"i", TagKind::Italic},
                                       {U"/b", TagKind::EndBold},      {U"/i", TagKind::EndItalic},
                                       {U"/color", TagKind::EndColor}, {U"/size", TagKind::EndSize}};
    for (const Plain& p : kPlain) {
        if (body == p.body) {
            tag.kind = p.kind;
            tag.length = close + 1;
            return tag;
        }
    }
    if (body.starts_with(U"color=")) {
        if (ParseColor(body.substr(6), tag.color)) {
            tag.kind = TagKind::Color;
            tag.length = close + 1;
        }
        return tag;
    }
    if (body.starts_with(U"size=") && body.size() > 5) {
        int value = 0;
        for (char32_t c : body.substr(5)) {
            if (c < '0' || c > '9') return tag;
            value = std::min(value * 10 + int(c - '0'), 100000);
        }
        tag.kind = TagKind::Size;
        tag.size = std::clamp(value, 1, Font::kMaxSize);
        tag.length = close + 1;
    }
    return tag;
}

bool IsWide(char32_t cp) {
    if (cp < 0x1100) return false;
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF01 && cp <= 0xFF60) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

// The settings' scale factor, 1 when it is not a positive number.
float ScaleOf(const TextGenerationSettings& s) {
    return s.scaleFactor > 0 && std::isfinite(s.scaleFactor) ? s.scaleFactor : 1.0f;
}

// An extent in pixels; 0 when it is not a positive number.
float PixelExtent(float units, float scale) {
    return std::isfinite(units) ? std::max(0.0f, units) * scale : 0;
}

int PixelSize(int size, float scale) {
    const double px = std::floor(double(size) * double(scale) + 0.5);
    return int(std::clamp(px, 1.0, double(Font::kMaxSize)));
}

// Writes the four vertices of glyph quads that share a top, a bottom and a colour (a run of one
// size and colour on one line): per quad only the left and right edges change.
class QuadRun {
public:
    QuadRun(float top, float bottom, Color c) : top_(top), bottom_(bottom), color_(c) {
#if defined(__SSE2__)
        // The quad as eleven blocks of four floats (per vertex: position, colour, uv0, uv1), the
        // edges' lanes left zero.
        const float k[44] = {0,   top_, 0, c.r, c.g, c.b, c.a, 0,   1,   0,   0,    //
                             0,   top_, 0, c.r, c.g, c.b, c.a, 1,   1,   0,   0,    //
                             0, bottom_, 0, c.r, c.g, c.b, c.a, 1,   0,   0,   0,   //
                             0, bottom_, 0, c.r, c.g, c.b, c.a, 0,   0,   0,   0};
        for (int b = 0; b < 11; ++b) blocks_[b] = _mm_loadu_ps(k + 4 * b);
#endif
    }
    void Write(UIVertex* out, float l, float r) const {
#if defined(__SSE2__)
        static_assert(sizeof(UIVertex) == 44 && std::is_standard_layout_v<UIVertex>);
        // The left edge sits in floats 0 and 33 (blocks 0 and 8), the right in 11 and 22 (2, 5).
        const __m128 left = _mm_set1_ps(l), right = _mm_set1_ps(r);
        const __m128 lane0 = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, 0));
        const __m128 lane1 = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, 0));
        const __m128 lane2 = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, 0));
        const __m128 lane3 = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
        float* f = &out->position.x;
        _mm_storeu_ps(f + 0, _mm_or_ps(blocks_[0], _mm_and_ps(left, lane0)));
        _mm_storeu_ps(f + 4, blocks_[1]);
        _mm_storeu_ps(f + 8, _mm_or_ps(blocks_[2], _mm_and_ps(right, lane3)));
        _mm_storeu_ps(f + 12, blocks_[3]);
        _mm_storeu_ps(f + 16, blocks_[4]);
        _mm_storeu_ps(f + 20, _mm_or_ps(blocks_[5], _mm_and_ps(right, lane2)));
        _mm_storeu_ps(f + 24, blocks_[6]);
        _mm_storeu_ps(f + 28, blocks_[7]);
        _mm_storeu_ps(f + 32, _mm_or_ps(blocks_[8], _mm_and_ps(left, lane1)));
        _mm_storeu_ps(f + 36, blocks_[9]);
        _mm_storeu_ps(f + 40, blocks_[10]);
#else
        out[0] = {{l, top_, 0}, color_, {0, 1}, {}};
        out[1] = {{r, top_, 0}, color_, {1, 1}, {}};
        out[2] = {{r, bottom_, 0}, color_, {1, 0}, {}};
        out[3] = {{l, bottom_, 0}, color_, {0, 0}, {}};
#endif
    }

private:
    float top_, bottom_;
    Color color_;
#if defined(__SSE2__)
    __m128 blocks_[11];
#endif
};

// What the walk keeps of a character for the placement, in its caret record: the advance, and the
// style when it is drawn as a quad (-1 otherwise).
inline void Glyph(UICharInfo& info, int advance, uint32_t style, bool visible) {
    info.charWidth = float(advance);
    info.quad = visible ? int(style) : -1;
}

// Lays out from `i` a run of ordinary characters (no space, tag, control or wide character, so no
// break point) up to the first other one or the first that wraps (at or past `width` with the pen
// past 0, when `wrap`). Moves the pen, counts the visible glyphs; returns the end of the run.
size_t OrdinaryRun(const char32_t* cps, size_t i, size_t n, bool rich, const Font::Sized& advances, bool wrap,
                   int width, uint32_t style, UICharInfo* glyphs, int& penInOut, size_t& visibleInOut) {
    int pen = penInOut;
    size_t visible = visibleInOut;
    for (; i < n; ++i) {
        const char32_t c = cps[i];
        if (c <= ' ' || c >= 0x1100 || (c == '<' && rich)) break;
        int advance = advances.Advance(c);
        const bool covered = advance >= 0;
        if (!covered) advance = 0;
        if (wrap && pen + advance > width && pen > 0) break;
        Glyph(glyphs[i], advance, style, covered);
        visible += covered;
        pen += advance;
    }
    penInOut = pen;
    visibleInOut = visible;
    return i;
}

// Decodes UTF-8 into `out` (at least one code point per byte of room); the number written.
// ASCII goes sixteen bytes at a time where the machine allows.
size_t Decode(std::string_view text, char32_t* out) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size();) {
#if defined(__SSE2__)
        if (pos + 16 <= text.size()) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
            if (_mm_movemask_epi8(bytes) == 0) {
                const __m128i zero = _mm_setzero_si128();
                const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
                auto* to = reinterpret_cast<__m128i*>(out + count);
                _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
                _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
                _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
                _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
                pos += 16, count += 16;
                continue;
            }
        }
#endif
        // One block (or the tail) a code point at a time.
        for (const size_t end = std::min(text.size(), pos + 16); pos < end;) {
            const auto byte = static_cast<unsigned char>(text[pos]);
            if (byte < 0x80) {
                out[count++] = byte;
                ++pos;
            } else {
                out[count++] = Utf8::Next(text, pos);
            }
        }
    }
    return count;
}

}  // namespace

size_t RichTextTagLength(std::u32string_view text) { return ParseTag(text).length; }

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    if (valid_ && text == cachedText_ && settings == cachedSettings_) return settings.font != nullptr;
    cachedText_.assign(text);
    cachedSettings_ = settings;
    valid_ = true;
    textWidth_ = textHeight_ = 0;
    fontSizeUsed_ = 0;
    if (!settings.font) {
        verts_.clear();
        chars_.clear();
        lines_.clear();
        return false;
    }
    std::u32string& cps = decoded_;
    cps.resize(text.size());  // at most one code point per byte
    const size_t count = Decode(text, cps.data());
    cps.resize(count);
    const float scale = ScaleOf(settings);
    const Vector2 box{PixelExtent(settings.generationExtents.x, scale),
                      PixelExtent(settings.generationExtents.y, scale)};
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    const bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;
    int size = std::clamp(settings.fontSize, 1, Font::kMaxSize);
    if (settings.resizeTextForBestFit) {
        const int lo = std::clamp(settings.resizeTextMinSize, 1, Font::kMaxSize);
        const int hi = std::clamp(settings.resizeTextMaxSize, lo, Font::kMaxSize);
        size = lo;
        for (int s = hi; s > lo; --s) {
            Layout(cps, settings, s, box, wrap, truncate, false);
            if (fits_) {
                size = s;
                break;
            }
        }
    }
    Layout(cps, settings, size, box, wrap, truncate, true);
    return true;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    Populate(text, s);
    return textWidth_;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    Populate(text, s);
    return textHeight_;
}

void TextGenerator::Layout(const std::u32string& text, const TextGenerationSettings& settings, int size,
                           Vector2 box, bool wrap, bool truncate, bool draw) {
    const Font& font = *settings.font;
    const float scale = ScaleOf(settings);
    const int basePx = PixelSize(size, scale);
    fontSizeUsed_ = basePx;

    // One walk over the text: the mark-up (which code points are tags, the size and colour of the
    // others), the line breaks and each line's width and height as its characters are met. What a
    // wrap at the last break point moves to the next line is measured apart, so the line it
    // leaves keeps the width and height it had at that point.
    struct Extent {
        int ascent = 0, descent = 0;
        bool any = false;
        void Add(int a, int d) {
            ascent = std::max(ascent, a), descent = std::max(descent, d);
            any = true;
        }
    };
    const size_t n = text.size();
    const char32_t* cps = text.data();
    // Each character's advance and style (or -1 when it has no quad) are kept in its caret record
    // until the placement writes the record.
    chars_.resize(n + 1);
    UICharInfo* const glyphs = chars_.data();
    std::vector<Line>& lines = layoutLines_;
    lines.clear();
    styles_.assign(1, Style{basePx, settings.color});
    colorStack_.assign(1, settings.color);
    sizeStack_.assign(1, basePx);
    const int baseAscent = font.Ascent(basePx), baseDescent = font.Descent(basePx);
    const float spacing = std::isfinite(settings.lineSpacing) ? settings.lineSpacing : 1.0f;
    const bool rich = settings.richText;
    float top = 0;
    int widest = 0;
    size_t visibleCount = 0;
    auto endLine = [&](size_t start, size_t end, int width, const Extent& extent) {
        Line line{start, end, width, extent.ascent, extent.descent};
        if (!extent.any) line.ascent = baseAscent, line.descent = baseDescent;
        line.top = top;
        top -= float(line.ascent + line.descent) * spacing;
        widest = std::max(widest, line.width);
        lines.push_back(line);
    };
    {
        size_t start = 0;
        size_t breakAt = 0;  // where the next line starts if this one must wrap (0: nowhere yet)
        int pen = 0;
        int penAtBreak = 0;      // the pen at breakAt
        int trimmed = 0;         // the pen after the line's last non-space
        int trimmedAtBreak = 0;  // trimmed at breakAt
        Extent extent;           // of the line so far
        Extent atBreak;          // of the line up to breakAt
        Extent sinceBreak;       // of what follows breakAt
        bool lastWide = false;
        // The current size and style, and the size's ascent and descent.
        int px = basePx, ascent = baseAscent, descent = baseDescent;
        uint32_t style = 0;
        Font::Sized advances(font, px);
        const int width = int(std::floor(box.x + 0.001f));
        const bool wrapping = wrap && width > 0;
        auto setBreak = [&](size_t at) {
            breakAt = at, penAtBreak = pen, trimmedAtBreak = trimmed;
            atBreak = extent, sinceBreak = Extent{};
        };
        for (size_t i = 0; i < n;) {
            // A run of ordinary characters (no space, tag, control or wide character, so no break
            // point) that does not wrap takes the short path: its size and the line's extent stay
            // as they are, the pen only moves on.
            if (!lastWide) {
                const size_t first = i;
                i = OrdinaryRun(cps, i, n, rich, advances, wrapping, width, style, glyphs, pen, visibleCount);
                if (i > first) {
                    extent.Add(ascent, descent);
                    sinceBreak.Add(ascent, descent);
                    trimmed = pen;
                    continue;
                }
            }
            const char32_t cp = cps[i];
            if (cp == '<' && rich) {
                const Tag tag = ParseTag(std::u32string_view(cps + i, n - i));
                if (tag.length > 0) {
                    switch (tag.kind) {
                        case TagKind::Size: sizeStack_.push_back(PixelSize(tag.size, scale)); break;
                        case TagKind::EndSize:
                            if (sizeStack_.size() > 1) sizeStack_.pop_back();
                            break;
                        case TagKind::Color: colorStack_.push_back(tag.color); break;
                        case TagKind::EndColor:
                            if (colorStack_.size() > 1) colorStack_.pop_back();
                            break;
                        default: break;
                    }
                    const Style& now = styles_[style];
                    if (sizeStack_.back() != now.size || colorStack_.back() != now.color) {
                        style = uint32_t(styles_.size());
                        styles_.push_back({sizeStack_.back(), colorStack_.back()});
                    }
                    if (sizeStack_.back() != px) {
                        px = sizeStack_.back();
                        ascent = font.Ascent(px), descent = font.Descent(px);
                        advances.SetSize(px);
                    }
                    for (size_t k = i; k < i + tag.length; ++k) Glyph(glyphs[k], 0, style, false);
                    i += tag.length;
                    continue;
                }
            }
            int advance = advances.Advance(cp);
            if (cp <= '\r') {
                if (cp == '\n') {
                    Glyph(glyphs[i], 0, style, false);
                    endLine(start, i + 1, pen, extent);
                    start = i + 1, breakAt = 0, pen = 0, trimmed = 0, lastWide = false;
                    extent = Extent{};
                    ++i;
                    continue;
                }
                if (cp == '\r') advance = -1;
            }
            const bool covered = advance >= 0;
            if (!covered) advance = 0;
            const bool space = IsSpace(cp);
            const bool visible = covered && !space;
            Glyph(glyphs[i], advance, style, visible);
            visibleCount += visible;
            const bool wide = IsWide(cp);
            if (wrapping && !space) {
                if ((wide || lastWide) && i > start) setBreak(i);
                if (pen + advance > width && pen > 0) {
                    if (breakAt > start) {
                        endLine(start, breakAt, trimmedAtBreak, atBreak);
                        // what follows the break point holds no space: its width is all kept
                        pen -= penAtBreak, trimmed = pen, extent = sinceBreak;
                        start = breakAt;
                    } else {
                        endLine(start, i, trimmed, extent);
                        pen = 0, trimmed = 0, extent = Extent{};
                        start = i;
                    }
                    breakAt = 0;
                }
            }
            extent.Add(ascent, descent);
            sinceBreak.Add(ascent, descent);
            pen += advance;
            if (space) {
                setBreak(i + 1);
            } else {
                trimmed = pen;
            }
            lastWide = wide;
            ++i;
        }
        endLine(start, n, pen, extent);
    }
    textWidth_ = float(widest);
    const Line& last = lines.back();
    textHeight_ = -last.top + float(last.ascent + last.descent);
    float blockHeight = textHeight_;
    if (truncate) {
        blockHeight = 0;
        for (size_t k = 0; k < lines.size(); ++k) {
            const float bottom = -lines[k].top + float(lines[k].ascent + lines[k].descent);
            lines[k].kept = bottom <= box.y + 0.001f && (k == 0 || lines[k - 1].kept);
            if (lines[k].kept) blockHeight = bottom;
        }
    }
    fits_ = textHeight_ <= box.y + 0.001f && textWidth_ <= box.x + 0.001f;
    if (!draw) return;

    // Placement: alignment within the box, the box placed about its pivot. The outputs are sized
    // first (the quads to at most one per visible character) and written in place.
    const int anchor = std::clamp(int(settings.textAnchor), 0, 8);
    const float fx = float(anchor % 3) * 0.5f, fy = float(anchor / 3) * 0.5f;
    const float left = -settings.pivot.x * box.x;
    const float boxTop = (1 - settings.pivot.y) * box.y - (box.y - blockHeight) * fy;
    lines_.resize(lines.size());
    verts_.resize(4 * std::min(visibleCount, size_t(kMaxQuads)));
    UICharInfo* const chars = chars_.data();
    UIVertex* vert = verts_.data();
    const Style* const styles = styles_.data();
    size_t quads = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        const float lineTop = boxTop + line.top;
        const float x0 = left + (box.x - float(line.width)) * fx;
        const float baseline = lineTop - float(line.ascent);
        lines_[k] = {int(line.start), float(line.ascent + line.descent), lineTop};
        // Bounds and flags as locals: the vertex stores may alias anything.
        const size_t end = line.end;
        const int lineIndex = int(k);
        const bool drawn = line.kept;
        int pen = 0;
        uint32_t runStyle = UINT32_MAX;
        QuadRun run(0, 0, Color{});
        for (size_t i = line.start; i < end; ++i) {
            const int advance = int(chars[i].charWidth), glyphStyle = chars[i].quad;
            const float l = x0 + float(pen);
            UICharInfo& info = chars[i];
            info.cursorPos = {l, lineTop};
            info.line = lineIndex;
            info.quad = -1;
            pen += advance;
            if (!(glyphStyle >= 0 && drawn)) continue;
            if (quads == size_t(kMaxQuads)) {
                if (!overLimitLogged_) {
                    Log::Error("TextGenerator: text past " + std::to_string(kMaxQuads) +
                               " visible characters is not drawn");
                    overLimitLogged_ = true;
                }
                continue;
            }
            info.quad = int(quads++);
            if (uint32_t(glyphStyle) != runStyle) {
                runStyle = uint32_t(glyphStyle);
                const Style& st = styles[runStyle];
                run = QuadRun(baseline + float(font.Ascent(st.size)), baseline - float(font.Descent(st.size)),
                              st.color);
            }
            run.Write(vert, l, l + float(advance));
            vert += 4;
        }
        if (k + 1 == lines.size()) chars_.back() = {{x0 + float(pen), lineTop}, 0, int(k), -1};
    }
    verts_.resize(4 * quads);
}

}  // namespace Engine
