/*
 * Converts between UTF-8 bytes and code points. Next is the single decoder: Decode, Length and
 * SequenceLength are built on it, so they agree on where a bad sequence ends. Append is its
 * counterpart for encoding, and WellFormed skips ASCII before asking SequenceLength about the
 * rest.
 */
#include "engine/ui/Utf8.h"

#include <cstdint>
#include <cstring>

namespace Engine::Utf8 {

char32_t Next(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // C0 and C1 could only begin overlong forms, and bytes from F5 up would exceed U+10FFFF, so
    // they fall through to the replacement, as do stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    size_t i = pos + 1;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
            pos = i;  // the bytes read so far are one bad sequence; the next one starts here
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    pos = i;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    // An upper bound, since a code point takes at least one byte.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(Next(text, pos));
    return out;
}

void Append(std::string& out, char32_t cp) {
    // Invalid values become U+FFFD, so the output is well-formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) Append(out, cp);
    return out;
}

size_t Length(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) Next(text, pos);
    return n;
}

bool WellFormed(std::string_view text) {
    const size_t size = text.size();
    for (size_t pos = 0; pos < size;) {
        uint64_t word;  // ASCII eight bytes at a time
        // The size check keeps the eight-byte read inside the text, and memcpy avoids an unaligned
        // access. The mask tests the top bit of all eight bytes at once.
        if (pos + 8 <= size && (std::memcpy(&word, text.data() + pos, 8), (word & 0x8080808080808080u) == 0)) {
            pos += 8;
            continue;
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = SequenceLength(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

size_t SequenceLength(std::string_view text, size_t pos) {
    // Each code point read back takes the bytes of its own encoding; an ill-formed sequence reads
    // as U+FFFD over other bytes.
    size_t next = pos;
    const char32_t cp = Next(text, next);
    const size_t length = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    // Length alone is not enough: E0 80 80 reads as U+FFFD over three bytes, just like a genuine
    // EF BF BD, so the bytes are compared too.
    if (next - pos != length || (cp == kReplacement && text.compare(pos, 3, "\xEF\xBF\xBD") != 0)) return 0;
    return length;
}

}  // namespace Engine::Utf8
