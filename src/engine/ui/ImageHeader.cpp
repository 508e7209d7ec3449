/*
 * Finds an image's format and pixel size from its leading bytes without decoding any pixels. Read
 * picks the parser by signature; ReadPng looks at fixed offsets, while ReadJpeg steps from segment
 * to segment until a frame header. Both pass their numbers through Sized, the common range check,
 * and each failure returns nullopt with a reason in `error`, which success leaves untouched.
 */
#include "engine/ui/ImageHeader.h"

#include <algorithm>
#include <array>

namespace Engine {

namespace {
// Big-endian, as both formats store their numbers. Each byte is widened before its shift, since a
// high byte shifted by 24 as an int could reach the sign bit.
uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Big16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

std::optional<ImageSize> Sized(ImageFormat format, uint32_t width, uint32_t height, std::string& error) {
    // Compared while still unsigned, so a huge 32-bit side is refused before the casts to int
    // could turn it negative.
    if (width == 0 || height == 0 || width > uint32_t(ImageHeader::kMaxSide) ||
        height > uint32_t(ImageHeader::kMaxSide)) {
        error = "image size " + std::to_string(width) + " x " + std::to_string(height) + " out of range";
        return std::nullopt;
    }
    return ImageSize{format, int(width), int(height)};
}

std::optional<ImageSize> ReadPng(std::span<const uint8_t> b, std::string& error) {
    // The signature, then the first chunk: length 13, type IHDR, width and height.
    if (b.size() < 24) {
        error = "PNG header truncated";
        return std::nullopt;
    }
    if (Big32(&b[8]) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') {
        error = "PNG without an IHDR chunk first";
        return std::nullopt;
    }
    return Sized(ImageFormat::Png, Big32(&b[16]), Big32(&b[20]), error);
}

bool IsFrameMarker(uint8_t m) {
    // Start of frame 0-15, except DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::optional<ImageSize> ReadJpeg(std::span<const uint8_t> b, std::string& error) {
    // Bounds the walk, so a frame header that lies beyond the scan limit is reported as absent or
    // truncated.
    const size_t end = std::min(b.size(), ImageHeader::kMaxScan);
    // Skips the two-byte start-of-image marker that Read has already matched.
    size_t i = 2;
    while (true) {
        // Fill bytes (FF FF ...) may precede a marker.
        if (i >= end || b[i] != 0xFF) {
            error = i >= end ? "JPEG without a frame header" : "JPEG marker expected";
            return std::nullopt;
        }
        while (i < end && b[i] == 0xFF) ++i;
        if (i >= end) {
            error = "JPEG without a frame header";
            return std::nullopt;
        }
        const uint8_t marker = b[i++];
        // These markers start or end the image, begin the scan data or carry no length, so none
        // can be stepped over as a segment.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            error = "JPEG without a frame header before its data";
            return std::nullopt;
        }
        if (i + 2 > end) break;
        const size_t length = Big16(&b[i]);
        // The length counts its own two bytes, so less than 2 is malformed and would let the walk
        // stall.
        if (length < 2 || i + length > end) break;
        if (IsFrameMarker(marker)) {
            // Length, precision, height, width.
            if (length < 7) {
                error = "JPEG frame header too short";
                return std::nullopt;
            }
            // Height is stored before width, hence the later offset comes first; the length check
            // above keeps both reads inside the segment.
            return Sized(ImageFormat::Jpeg, Big16(&b[i + 5]), Big16(&b[i + 3]), error);
        }
        // Moves from the length field to the next marker: a length of 16 read at offset 4 leads to
        // offset 20.
        i += length;
    }
    error = "JPEG segment truncated";
    return std::nullopt;
}
}  // namespace

std::optional<ImageSize> ImageHeader::Read(std::span<const uint8_t> bytes, std::string& error) {
    static constexpr std::array<uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::equal(kPng.begin(), kPng.end(), bytes.begin())) return ReadPng(bytes, error);
    // The third byte already belongs to the next marker, which is why ReadJpeg begins at offset 2.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ReadJpeg(bytes, error);
    error = "not a PNG or JPEG image";
    return std::nullopt;
}

}  // namespace Engine
