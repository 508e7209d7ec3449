/*
 * Reads script text out of one asset bundle; Open returns an object only once the bundle has
 * loaded, so ReadFile uses it without a null check.
 */
#include "framework/lua/LuaBundleFile.h"

#include "engine/assets/TextAsset.h"

namespace Corvane {

std::unique_ptr<LuaBundleFile> LuaBundleFile::Open(const std::filesystem::path& file, uint64_t offset) {
    std::error_code ec;
    // The error_code form keeps a failed file query from throwing; it then counts as no file.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto bundle = Engine::AssetBundle::LoadFromFile(file, offset);
    if (!bundle) return nullptr;
    return std::unique_ptr<LuaBundleFile>(new LuaBundleFile(std::move(bundle)));
}

LuaBundleFile::~LuaBundleFile() {
    if (bundle_) bundle_->Unload(true);
}

std::optional<std::string> LuaBundleFile::ReadFile(std::string_view entryName) const {
    auto text = bundle_->LoadAsset<Engine::TextAsset>(std::string(entryName));
    if (!text) return std::nullopt;
    const auto& bytes = text->bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace Corvane
