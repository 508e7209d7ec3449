#include "framework/lua/LuaBundleFile.h"

#include <fstream>
#include <iterator>

namespace Corvane {

std::unique_ptr<LuaBundleFile> LuaBundleFile::Open(const std::filesystem::path& file, uint64_t offset) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size <= offset || size - offset > Engine::BundleFormat::kMaxFileBytes) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in.seekg(std::streamoff(offset))) return nullptr;
    auto bundle = std::unique_ptr<LuaBundleFile>(new LuaBundleFile());
    bundle->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Engine::BundleParse parsed = Engine::BundleFormat::Parse(bundle->bytes_);
    if (!parsed.ok) return nullptr;
    bundle->layout_ = std::move(parsed.layout);
    return bundle;
}

std::optional<std::string> LuaBundleFile::ReadFile(std::string_view entryName) const {
    for (const auto& entry : layout_.entries) {
        if (entry.name != entryName) continue;
        if (entry.kind != Engine::AssetKind::Text && entry.kind != Engine::AssetKind::Bytes) continue;
        uint64_t start = layout_.dataStart + entry.offset;
        if (start > bytes_.size() || entry.size > bytes_.size() - start) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes_.data() + start), size_t(entry.size));
    }
    return std::nullopt;
}

}  // namespace Corvane
