#pragma once
// Confines a relative path that came from outside (a file list of the resource server) to a local
// folder. The path is checked as text, never resolved against the disk: forward-slash segments,
// none of them empty, "." or "..", no backslash, no NUL or other control character, no drive
// letter, not absolute, and not longer than a file system takes (so a job for it can end).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {

constexpr size_t kMaxRelativePath = 1024;
constexpr size_t kMaxPathName = 255;

// Empty when `relative` may be joined to a folder; otherwise why it may not.
std::string CheckRelativePath(std::string_view relative);

// `folder` (which ends in '/') + `relative` when the path is acceptable; nullopt otherwise, with
// `error` (when given) naming the entry and the reason.
std::optional<std::string> ConfinedPath(std::string_view folder, std::string_view relative,
                                        std::string* error = nullptr);

// True when the two folders are the same or one lies inside the other (compared after making them
// absolute and normal; symbolic links are followed where the folders exist). Extraction refuses a
// data folder that overlaps the package it copies from.
bool FoldersOverlap(const std::string& a, const std::string& b);

// A listed checksum the downloads can be held to: 32 hexadecimal digits. An entry without one is
// refused, so no file is placed unchecked.
bool IsMd5(std::string_view text);

}  // namespace Corvane
