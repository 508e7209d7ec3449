#pragma once
// Builds bundle files for a test: content folders are written under a fresh temporary folder
// and packed with the packer, exactly as the content build does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/BundlePacker.h"

namespace TestBundles {

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane_bundles_XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "content");
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Adds a file to the content folder of `bundle` (the file name chooses the entry's kind).
    Folder& File(const std::string& bundle, const std::string& file, const std::string& text) {
        const auto dir = root_ / "content" / bundle;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / file, std::ios::binary) << text;
        return *this;
    }
    Folder& Depends(const std::string& bundle, const std::vector<std::string>& on) {
        std::string lines;
        for (const auto& n : on) lines += n + "\n";
        return File(bundle, ".dependencies", lines);
    }
    // Packs every content folder into out(); false with the packer's message on failure.
    bool Pack(uint32_t prefixBytes = 0, std::string* error = nullptr) {
        return PackTo(out(), prefixBytes, error);
    }
    bool PackTo(const std::filesystem::path& dir, uint32_t prefixBytes, std::string* error = nullptr) {
        std::string why;
        const bool ok = Engine::BundlePacker::PackAll(root_ / "content", dir, prefixBytes, why);
        if (error) *error = why;
        return ok;
    }
    void PackOrFail(uint32_t prefixBytes = 0, const std::filesystem::path& dir = {}) {
        std::string why;
        ASSERT_TRUE(PackTo(dir.empty() ? out() : dir, prefixBytes, &why)) << why;
    }
    std::filesystem::path out() const { return root_ / "out"; }
    std::filesystem::path root() const { return root_; }

private:
    std::filesystem::path root_;
};

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace TestBundles
