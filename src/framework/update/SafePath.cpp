/*
 * Checks relative paths as plain text, joins the accepted ones to a folder, tests two folders for
 * overlap and recognises the form of an MD5 string. ConfinedPath runs CheckRelativePath first and
 * joins only when that gives no reason against the path. FoldersOverlap, unlike the path check,
 * consults the disk: it normalises both folders and tests containment in each direction.
 */
#include "framework/update/SafePath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace Corvane {

std::string CheckRelativePath(std::string_view relative) {
    if (relative.empty()) return "empty path";
    if (relative.size() > kMaxRelativePath) return "path of more than " + std::to_string(kMaxRelativePath) + " bytes";
    if (relative.find('\0') != std::string_view::npos) return "NUL in the path";
    for (const char c : relative)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "control character in the path";
    if (relative.find('\\') != std::string_view::npos) return "backslash in the path";
    // front() needs a non-empty path, which the first test ensures.
    if (relative.front() == '/') return "absolute path";
    if (relative.size() >= 2 && relative[1] == ':' && std::isalpha(static_cast<unsigned char>(relative[0])))
        return "drive letter";
    // Walks the segments between slashes: "a//b" yields "a" and then an empty one, and "a/" ends
    // in an empty one, so a trailing slash is refused too.
    size_t start = 0;
    while (true) {
        const size_t slash = relative.find('/', start);
        const std::string_view segment =
            relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty()) return "empty segment";
        if (segment.size() > kMaxPathName) return "name of more than " + std::to_string(kMaxPathName) + " bytes";
        if (segment == "..") return "\"..\" segment";
        if (segment == ".") return "\".\" segment";
        if (slash == std::string_view::npos) return {};
        start = slash + 1;
    }
}

std::optional<std::string> ConfinedPath(std::string_view folder, std::string_view relative, std::string* error) {
    const std::string why = CheckRelativePath(relative);
    if (!why.empty()) {
        if (error != nullptr) {
            std::string shown;
            for (char c : relative) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
            *error = "refused path \"" + shown + "\": " + why;
        }
        return std::nullopt;
    }
    std::string path(folder);
    // Plain concatenation: "data/" gives "data/x", but "data" would give "datax".
    path += relative;
    return path;
}

namespace {

std::filesystem::path NormalFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    // When links cannot be resolved, the folder is normalised by its text alone.
    if (ec) p = std::filesystem::absolute(folder, ec).lexically_normal();
    // "a/b/" and "a/b" are the same folder.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

// Compares whole path components, so "/data/ab" does not count as inside "/data/a" although the
// text begins the same.
bool Within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

bool FoldersOverlap(const std::string& a, const std::string& b) {
    const std::filesystem::path pa = NormalFolder(a);
    const std::filesystem::path pb = NormalFolder(b);
    return Within(pa, pb) || Within(pb, pa);
}

bool IsMd5(std::string_view text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace Corvane
