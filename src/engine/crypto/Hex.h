#pragma once
// Hexadecimal text of bytes: two digits per byte, leading zeros kept.
#include <string>
#include <string_view>

namespace Engine {

class Hex {
public:
    static std::string Encode(std::string_view bytes, bool uppercase = false);
};

}  // namespace Engine
