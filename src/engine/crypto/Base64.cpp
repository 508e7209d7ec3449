/*
 * Converts bytes to Base64 and back with OpenSSL's block calls; Decode checks length, alphabet and
 * padding itself before handing the text over.
 */
#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

#include <cstring>

namespace Engine {

std::string Base64::Encode(std::string_view bytes) {
    // Four characters per started group of three: 4 bytes give 4 * (6 / 3) = 8. The encoder's
    // closing NUL lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(size_t(n));
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            ++padding;
            continue;
        }
        // A character after '=' is refused. NUL needs its own test because strchr would match the
        // alphabet's terminator.
        if (padding > 0 || c == '\0' || !std::strchr(kAlphabet, c)) return std::nullopt;
    }
    if (padding > 2) return std::nullopt;
    if (text.size() > size_t(1) << 30) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (n < 0) return std::nullopt;
    // "TQ==" decodes to 3 bytes; less 2 padding, 1 remains.
    out.resize(size_t(n) - padding);  // the block decoder counts the padding as zero bytes
    return out;
}

}  // namespace Engine
