#pragma once
// MD5 (OpenSSL) of bytes, of text (its bytes as given: UTF-8 in this system) and of a file read
// as a stream. Digests are 16 raw bytes; Hex gives 32 lowercase digits.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class Md5 {
public:
    static std::string Digest(std::string_view bytes);  // 16 bytes
    static std::string Hex(std::string_view bytes);     // 32 lowercase hex digits

    struct FileResult {
        bool ok = false;
        std::string hex;    // 32 lowercase hex digits when ok
        int64_t size = 0;   // bytes read
        std::string error;  // the cause when not ok
    };
    // Reads the file in blocks; a missing or unreadable file answers !ok with the cause.
    static FileResult OfFile(const std::filesystem::path& path);
};

}  // namespace Engine
