#pragma once
// Confinement of the paths a resource server lists: a listed path names a file inside the data
// folder, never outside it, and extraction never touches the package it copies from.
#include <cstddef>
#include <string>
#include <string_view>

namespace Corvane {

// Empty when `path` is a relative path of forward-slash segments that stays inside its root;
// otherwise why not: "..", ".", an absolute path, a backslash, a drive letter or any ':', an
// empty segment, a NUL or another control character, or a path or name too long for a file system.
constexpr size_t kMaxListedPath = 1024;
constexpr size_t kMaxListedSegment = 255;
std::string CheckListedPath(std::string_view path);

// True when the two folders are the same or one lies inside the other (compared after making them
// absolute and normal; symbolic links are followed where the folders exist).
bool FoldersOverlap(const std::string& a, const std::string& b);

}  // namespace Corvane
