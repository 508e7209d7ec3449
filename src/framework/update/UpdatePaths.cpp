/*
 * Checks listed paths as text and tests whether two folders overlap. CheckListedPath returns the
 * first reason against a path, or an empty string to accept it, without touching the disk.
 * FoldersOverlap does read the disk: it brings both folders to one form through Normal and then
 * asks Within in each direction.
 */
#include "framework/update/UpdatePaths.h"

#include <filesystem>
#include <system_error>

namespace Corvane {

std::string CheckListedPath(std::string_view path) {
    if (path.empty()) return "an empty path";
    if (path.size() > kMaxListedPath) return "a path of more than " + std::to_string(kMaxListedPath) + " bytes";
    if (path.front() == '/') return "an absolute path";
    for (const char c : path) {
        if (c == '\0') return "a NUL";
        if (c == '\\') return "a backslash";
        // Refused at any position, so "a/b:c" fails as well as "c:/a".
        if (c == ':') return "a drive letter or ':'";
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "a control character";
    }
    // "maps/../x" passes "maps" and stops at "..", while "maps/" fails on the empty piece after
    // its last slash.
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty()) return "an empty segment";
        if (segment.size() > kMaxListedSegment) return "a name of more than " + std::to_string(kMaxListedSegment) + " bytes";
        if (segment == "..") return "a \"..\" segment";
        if (segment == ".") return "a \".\" segment";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

namespace {

std::filesystem::path Normal(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    // Falls back to tidying the text when the disk lookup fails.
    if (ec) p = std::filesystem::absolute(folder, ec).lexically_normal();
    // "a/b/" and "a/b" are the same folder.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

// Matches component by component: "/a/b/c" lies within "/a/b", but "/a/bc" does not.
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
    const std::filesystem::path pa = Normal(a);
    const std::filesystem::path pb = Normal(b);
    return Within(pa, pb) || Within(pb, pa);
}

}  // namespace Corvane
