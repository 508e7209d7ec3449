#pragma once
// The size of a PNG or JPEG image read from its header, for textures that arrive as bytes (head
// images over HTTP). Reads at most the first kMaxScan bytes; anything that is not a well-formed
// PNG or JPEG header within them fails with a reason.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Engine {

enum class ImageFormat { Png, Jpeg };

struct ImageSize {
    ImageFormat format = ImageFormat::Png;
    int width = 0;
    int height = 0;
};

struct ImageHeader {
    static constexpr size_t kMaxScan = 1 << 20;  // JPEG markers are walked this far at most
    static constexpr int kMaxSide = 16384;        // larger sides are refused

    static std::optional<ImageSize> Read(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace Engine
