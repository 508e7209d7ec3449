#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFormat.h"
#include "engine/lua/LuaFileUtils.h"

namespace Corvane {

// One script bundle opened from its file past the bundle prefix: the text entries are the scripts.
class LuaBundleFile : public Engine::ILuaBundle {
public:
    // Null when the file is missing, shorter than the prefix, or not a well-formed bundle.
    static std::unique_ptr<LuaBundleFile> Open(const std::filesystem::path& file, uint64_t offset);
    std::optional<std::string> ReadFile(std::string_view entryName) const override;

private:
    std::vector<uint8_t> bytes_;  // the file past its prefix
    Engine::BundleLayout layout_;
};

}  // namespace Corvane
