/*
 * Parses versions, scans UTF-8 text, and adds, strips or masks bytes of file data. The prefix
 * functions share AB_Offset, so BufferSubOffset removes exactly what BufferAddOffset or
 * FileAddOffset put in front. Malformed text does not stop the parsers: a bad number piece becomes
 * 0 and a bad UTF-8 sequence U+FFFD.
 */
#include "framework/core/Util.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "engine/files/AtomicFile.h"
#include "framework/core/UtilLua.h"

namespace Corvane {

namespace {

// Integer text as a number: surrounding white space and one sign allowed; 0 otherwise and on
// overflow.
int32_t ParseIntOrZero(std::string_view piece) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!piece.empty() && isSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isSpace(piece.back())) piece.remove_suffix(1);
    // from_chars accepts '-' but not '+', so the plus is taken off here; the check below then
    // refuses "+-5", which would otherwise read as -5.
    const bool plus = !piece.empty() && piece.front() == '+';
    if (plus) piece.remove_prefix(1);
    if (piece.empty() || (plus && piece.front() == '-')) return 0;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece must be consumed: "12a" stops at 'a' and gives 0, not 12.
    if (ec != std::errc() || end != piece.data() + piece.size()) return 0;
    return value;
}

// Next code point of UTF-8 text, or U+FFFD for a malformed sequence (one byte consumed).
char32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xE4 >> 4 is 0xE, so 3 bytes. A stray continuation
    // byte such as 0x80 matches no case and gives 0.
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is passed over, so the byte that broke the sequence is tried
            // again as a start.
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds 6 bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

}  // namespace

int64_t Util::GetTime() { return UtilLua::GetTime(); }

bool Util::ContainChinese(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x4E00 && cp <= 0x9FBB) return true;
    }
    return false;
}

std::vector<int32_t> Util::IntVersion(std::string_view version) {
    std::vector<int32_t> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        // Empty pieces count as 0, so "1..2" gives [1, 0, 2] and the result has at least one
        // element.
        parts.push_back(
            ParseIntOrZero(version.substr(start, dot == std::string_view::npos ? dot : dot - start)));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

std::vector<uint8_t> Util::BufferAddOffset(std::span<const uint8_t> data) {
    std::vector<uint8_t> out(static_cast<size_t>(AB_Offset) + data.size(), 0);
    if (!data.empty()) std::memcpy(out.data() + AB_Offset, data.data(), data.size());
    return out;
}

std::vector<uint8_t> Util::BufferSubOffset(std::span<const uint8_t> data) {
    if (data.size() < static_cast<size_t>(AB_Offset)) return {};
    return std::vector<uint8_t>(data.begin() + AB_Offset, data.end());
}

bool Util::FileAddOffset(const std::string& path) {
    std::string error;
    std::optional<std::string> bytes = Engine::AtomicFile::Read(path, &error);
    if (bytes) {
        // Each call adds another 32 bytes, so a file should pass through here once.
        bytes->insert(0, static_cast<size_t>(AB_Offset), '\0');
        if (Engine::AtomicFile::Write(path, *bytes, &error)) return true;
    }
    UtilLua::LogError("FileAddOffset: " + path + ": " + error);
    return false;
}

void Util::PackXor(std::span<uint8_t> data, int32_t len, std::string_view key) {
    // A negative len must stop here: cast to size_t it would turn huge and be clamped to the whole
    // data. XOR undoes itself, so a second call with the same len and key restores the bytes.
    if (key.empty() || len <= 0) return;
    const size_t n = std::min(static_cast<size_t>(len), data.size());
    for (size_t i = 0; i < n; ++i) data[i] ^= static_cast<uint8_t>(key[i % key.size()]);
}

}  // namespace Corvane
