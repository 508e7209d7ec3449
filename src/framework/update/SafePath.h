#pragma once
// Confines a relative path that came from outside (a file list of the resource server) to a local
// folder. The path is checked as text, never resolved against the disk: forward-slash segments,
// none of them empty, "." or "..", no backslash, no NUL, no drive letter, not absolute.
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {

// Empty when `relative` may be joined to a folder; otherwise why it may not.
std::string CheckRelativePath(std::string_view relative);

// `folder` (which ends in '/') + `relative` when the path is acceptable; nullopt otherwise, with
// `error` (when given) naming the entry and the reason.
std::optional<std::string> ConfinedPath(std::string_view folder, std::string_view relative,
                                        std::string* error = nullptr);

}  // namespace Corvane
