/*
 * Holds an entry's bytes under the kind given by the caller and hands them out either by reference
 * or as a string.
 */
#pragma once
// Text or raw bytes from a bundle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

class TextAsset : public Asset {
public:
    TextAsset(std::string name, AssetKind kind, std::vector<uint8_t> bytes)
        : Asset(std::move(name), kind), bytes_(std::move(bytes)) {}
    // Builds a new string on each call, byte for byte, with zero bytes kept.
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    static bool OfKind(AssetKind k) { return k == AssetKind::Text || k == AssetKind::Bytes; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace Engine
