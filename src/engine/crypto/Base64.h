#pragma once
// Base64 of RFC 4648 (standard alphabet, '=' padding, no line breaks), through OpenSSL.
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Nothing for text that is not canonical Base64 (a length not a multiple of 4, a character
    // outside the alphabet, misplaced padding, white space).
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace Engine
