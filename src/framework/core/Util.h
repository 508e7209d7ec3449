#pragma once
// Plain helpers: versions, text checks, the bundle-file prefix.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane {

class Util {
public:
    // Length of the fixed prefix every bundle file carries and every bundle open skips.
    static constexpr int32_t AB_Offset = 32;
    static constexpr std::string_view ABListFileName = "files.txt";

    // UTC milliseconds since 1970-01-01.
    static int64_t GetTime();
    // True when the text holds a character from U+4E00 to U+9FBB.
    static bool ContainChinese(std::string_view text);
    // Splits at '.'; each piece as an integer, 0 when it is not one: "1.2.x" -> [1, 2, 0].
    static std::vector<int32_t> IntVersion(std::string_view version);

    // A copy with a zero-filled bundle prefix added, or with the prefix stripped (empty when
    // the data is shorter than the prefix).
    static std::vector<uint8_t> BufferAddOffset(std::span<const uint8_t> data);
    static std::vector<uint8_t> BufferSubOffset(std::span<const uint8_t> data);
    // Rewrites the file with the prefix added, atomically; false (logged) when it fails.
    static bool FileAddOffset(const std::string& path);
    static std::vector<uint8_t> GetTargetData(std::vector<uint8_t> data) { return data; }
    // XORs the first `len` bytes in place with the key's bytes, the key repeated. `len` is
    // clamped to the data; an empty key leaves the data as it is.
    static void PackXor(std::span<uint8_t> data, int32_t len, std::string_view key);
};

}  // namespace Corvane
