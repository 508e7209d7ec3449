#pragma once
// HMAC-SHA1 (OpenSSL): the 20-byte signature of `data` under `key`, both taken as bytes.
#include <string>
#include <string_view>

namespace Engine {

class HmacSha1 {
public:
    static std::string Sign(std::string_view key, std::string_view data);
};

}  // namespace Engine
