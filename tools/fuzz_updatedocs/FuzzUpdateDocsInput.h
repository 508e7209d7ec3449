#pragma once
// The readers of the login reply and the listed paths fed outside bytes: nothing fails hard,
// and every listed path that is accepted stays inside its root. Shared by the libFuzzer target and
// the corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "framework/update/FileList.h"
#include "framework/update/TokenData.h"
#include "framework/update/SafePath.h"

namespace Corvane::FuzzUpdateDocs {

inline void CheckPath(std::string_view path) {
    if (!CheckRelativePath(path).empty()) return;
    const std::filesystem::path root("/data/root");
    const std::filesystem::path joined = (root / std::filesystem::path(path)).lexically_normal();
    const std::filesystem::path relative = joined.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") std::abort();
}

inline void Run(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto reply = ParseTokenData(text)) {
        if (const auto account = ParseServerData(reply->serverData)) (void)account->userName.size();
        if (const auto address = SplitServerAddress(reply->serverIpPort)) {
            if (address->host.size() > reply->serverIpPort.size()) std::abort();
        }
    }
    (void)ParseServerData(text);
    (void)SplitServerAddress(text);
    for (const FileListEntry& entry : ParseFileList(text).entries) CheckPath(entry.path);
    CheckPath(text);
}

}  // namespace Corvane::FuzzUpdateDocs
