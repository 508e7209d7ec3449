/*
 * Turns the text of a file list into entries and back, without touching any file. The parser walks
 * the text once, cuts each line into fields and keeps a map from path to entry position, so that a
 * repeated path updates its first entry. A bad line is reported and passed over instead of ending
 * the parse, so a caller has to look at the errors to know whether the list was whole.
 */
#include "framework/update/FileList.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace Corvane {

namespace {

// `found` tells whether a bar followed the field: "a|b" gives "a", leaves "b" and sets it true;
// "b" alone gives "b", leaves nothing and sets it false.
std::string_view NextField(std::string_view& rest, bool& found) {
    const size_t bar = rest.find('|');
    found = bar != std::string_view::npos;
    std::string_view field = found ? rest.substr(0, bar) : rest;
    rest = found ? rest.substr(bar + 1) : std::string_view{};
    return field;
}

std::optional<uint64_t> ParseSize(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text has to be the number: "12x", "-1" and values beyond 64 bits give no
    // size instead of a partial one.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

FileList ParseFileList(std::string_view text) {
    FileList list;
    // Keyed by views into `text`, which outlives the parse: one copy of each path, in its entry.
    std::unordered_map<std::string_view, size_t> index;
    // Room for the lines up to a bound: a text of bare line feeds must not reserve gigabytes.
    const size_t lines =
        std::min(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1, size_t{1} << 16);
    list.entries.reserve(lines);
    index.reserve(lines);
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        text = feed == std::string_view::npos ? std::string_view{} : text.substr(feed + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;

        bool more = false;
        std::string_view rest = line;
        const std::string_view path = NextField(rest, more);
        if (!more || path.empty()) {
            list.errors.push_back("line " + std::to_string(lineNumber) +
                                  (path.empty() ? ": empty path" : ": no checksum field"));
            continue;
        }
        const std::string_view md5 = NextField(rest, more);
        std::optional<uint64_t> size;
        if (more) {
            bool ignored = false;
            // Whatever follows a third bar is ignored.
            size = ParseSize(NextField(rest, ignored));
        }
        // The position offered is the one the entry gets when it is pushed below, which keeps map
        // and vector in step.
        auto [it, inserted] = index.try_emplace(path, list.entries.size());
        if (inserted) {
            list.entries.push_back(FileListEntry{std::string(path), std::string(md5), size});
        } else {
            FileListEntry& kept = list.entries[it->second];
            kept.md5.assign(md5);
            // A repeated line without a size also clears the size of the earlier one.
            kept.size = size;
        }
    }
    return list;
}

std::string FormatFileList(const std::vector<FileListEntry>& entries, std::string_view lineEnd) {
    std::string out;
    for (const FileListEntry& e : entries) {
        out += e.path;
        out += '|';
        out += e.md5;
        out += '|';
        out += std::to_string(e.size.value_or(0));
        out += lineEnd;
    }
    return out;
}

}  // namespace Corvane
