#pragma once
// The reader of resource indexes ("files.txt") fed outside bytes: parsing never fails hard, and
// writing what was read and reading it again gives the same paths and checksums. Shared by the
// libFuzzer target and the corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/update/FileList.h"

namespace Corvane::FuzzFileList {

inline void Run(const uint8_t* data, size_t size) {
    const FileList first = ParseFileList(std::string_view(reinterpret_cast<const char*>(data), size));
    const FileList again = ParseFileList(FormatFileList(first.entries));
    if (!again.errors.empty() || again.entries.size() != first.entries.size()) std::abort();
    for (size_t i = 0; i < first.entries.size(); ++i) {
        const FileListEntry& a = first.entries[i];
        const FileListEntry& b = again.entries[i];
        if (a.path != b.path || a.md5 != b.md5 || b.size.value_or(0) != a.size.value_or(0)) std::abort();
    }
}

}  // namespace Corvane::FuzzFileList
