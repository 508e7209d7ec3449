#pragma once
// The image header reader fed outside bytes: it answers a size in range of the format the bytes
// start with, or a reason; never both, never neither. Shared by the libFuzzer target and the
// corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/ui/ImageHeader.h"

namespace Engine::FuzzImageHeader {

inline void Run(const uint8_t* data, size_t size) {
    std::string error;
    const auto image = ImageHeader::Read(std::span(data, size), error);
    if (!image) {
        if (error.empty()) std::abort();
        return;
    }
    if (!error.empty()) std::abort();
    if (image->width < 1 || image->height < 1 || image->width > ImageHeader::kMaxSide ||
        image->height > ImageHeader::kMaxSide)
        std::abort();
    const uint8_t first = image->format == ImageFormat::Png ? 0x89 : 0xFF;
    if (size == 0 || data[0] != first) std::abort();
}

}  // namespace Engine::FuzzImageHeader
