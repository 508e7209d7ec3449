#pragma once
// The resource index "files.txt" of the data folder, the package and the resource server: one
// entry per line, path|md5|size. Pure text functions; reading and writing the file is the caller's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane {

struct FileListEntry {
    std::string path;  // relative, forward slashes, exactly as listed
    std::string md5;
    std::optional<uint64_t> size;  // absent when the line has no third field or it is not a number
};

struct FileList {
    // In order of first appearance; a later line for the same path replaces the earlier entry's
    // fields in place.
    std::vector<FileListEntry> entries;
    // One text per refused line (no second field, or an empty path), naming its line number.
    std::vector<std::string> errors;
};

// Lines are split at line feeds (a carriage return before one is dropped); empty lines are
// skipped. The size field may carry surrounding white space and is a decimal 64-bit number.
FileList ParseFileList(std::string_view text);

// One line path|md5|size per entry, each ended by `lineEnd`; an absent size is written as 0.
std::string FormatFileList(const std::vector<FileListEntry>& entries, std::string_view lineEnd = "\n");

}  // namespace Corvane
