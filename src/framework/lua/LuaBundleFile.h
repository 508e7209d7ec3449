#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetBundle.h"
#include "engine/lua/LuaFileUtils.h"

namespace Corvane {

// One script bundle, opened from its file past the bundle prefix; its text entries are the scripts.
// The bundle closes with this object.
class LuaBundleFile : public Engine::ILuaBundle {
public:
    // Null, silently, when the file does not exist; null (logged by the bundle) when it is not a
    // well-formed bundle.
    static std::unique_ptr<LuaBundleFile> Open(const std::filesystem::path& file, uint64_t offset);
    ~LuaBundleFile() override;
    std::optional<std::string> ReadFile(std::string_view entryName) const override;

private:
    explicit LuaBundleFile(std::shared_ptr<Engine::AssetBundle> bundle) : bundle_(std::move(bundle)) {}
    std::shared_ptr<Engine::AssetBundle> bundle_;
};

}  // namespace Corvane
