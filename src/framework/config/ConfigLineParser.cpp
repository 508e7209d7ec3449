/*
 * Splits a table file into ids and row ranges in one pass over its lines, without reading the
 * rows' JSON. Parse hands the text before a line's first colon to ParseId and records the row as
 * an offset and length into the caller's text, so a span has meaning only against that same text.
 * The first bad or repeated id ends the pass, and the rows read before it stay in the result
 * beside the failed status.
 */
#include "framework/config/ConfigLineParser.h"

#include <cstring>
#include <limits>
#include <string>

namespace Corvane {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

std::optional<int32_t> ConfigLineParser::ParseId(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Catches both blank input and a lone sign.
    if (text.empty()) return std::nullopt;
    // Accumulate the magnitude in 64 bits; more than 10 digits cannot fit once leading zeros go.
    while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
    // Ten digits reach at most 9999999999, so the 64-bit sum below cannot overflow.
    if (text.size() > 10) return std::nullopt;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
    }
    // The sign is applied before the range check, so "-2147483648" is accepted while "2147483648"
    // is not.
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(value);
}

ConfigRows ConfigLineParser::Parse(std::string_view text) {
    ConfigRows result;
    // Offsets, lengths and row positions are stored as uint32_t.
    if (text.size() >= std::numeric_limits<uint32_t>::max()) {
        result.status = ConfigStatus::Fail(0, "file larger than 4 GiB");
        return result;
    }
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    std::string idText;
    while (pos < text.size()) {
        ++lineNumber;
        const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
        const std::size_t end = nl ? std::size_t(static_cast<const char*>(nl) - text.data()) : text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        // After a last line without a newline this is one past the size, which ends the loop.
        pos = end + 1;

        if (line.empty() || line[0] == '{' || line[0] == '}') continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) continue;

        idText.clear();
        for (char c : line.substr(0, colon))
            if (c != '"') idText.push_back(c);
        const std::optional<int32_t> id = ParseId(idText);
        if (!id) {
            result.status = ConfigStatus::Fail(lineNumber, "id \"" + idText + "\" is not a 32-bit integer");
            return result;
        }

        std::string_view row = line.substr(colon + 1);
        // Cutting after the last brace drops the comma between rows: `"7": {"a":1},` leaves `
        // {"a":1}`.
        const std::size_t close = row.rfind('}');
        row = close == std::string_view::npos ? std::string_view() : row.substr(0, close + 1);
        // An empty row may have a null data pointer, so its offset is set to 0 instead of being
        // subtracted.
        const ConfigRowSpan span{uint32_t(row.empty() ? 0 : row.data() - text.data()), uint32_t(row.size())};
        // The row is appended only after this succeeds, so the current size is the position it
        // will take.
        if (!result.index.emplace(*id, uint32_t(result.rows.size())).second) {
            result.status = ConfigStatus::Fail(lineNumber, "duplicate id " + std::to_string(*id));
            return result;
        }
        result.rows.push_back({*id, span});
    }
    return result;
}

}  // namespace Corvane
