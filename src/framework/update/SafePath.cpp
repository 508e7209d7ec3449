#include "framework/update/SafePath.h"

#include <cctype>

namespace Corvane {

std::string CheckRelativePath(std::string_view relative) {
    if (relative.empty()) return "empty path";
    if (relative.find('\0') != std::string_view::npos) return "NUL in the path";
    if (relative.find('\\') != std::string_view::npos) return "backslash in the path";
    if (relative.front() == '/') return "absolute path";
    if (relative.size() >= 2 && relative[1] == ':' && std::isalpha(static_cast<unsigned char>(relative[0])))
        return "drive letter";
    size_t start = 0;
    while (true) {
        const size_t slash = relative.find('/', start);
        const std::string_view segment =
            relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty()) return "empty segment";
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
    path += relative;
    return path;
}

}  // namespace Corvane
