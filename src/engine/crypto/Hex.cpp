/*
 * Writes each byte as two digits, high half first.
 */
#include "engine/crypto/Hex.h"

namespace Engine {

std::string Hex::Encode(std::string_view bytes, bool uppercase) {
    const char* digits = uppercase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so the shift cannot yield a negative index.
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace Engine
