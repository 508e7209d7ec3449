/*
 * Computes the signature in one OpenSSL call and returns raw bytes, not hex text.
 */
#include "engine/crypto/HmacSha1.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace Engine {

std::string HmacSha1::Sign(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char kNoKey = 0;
    // An empty view may hold a null pointer; a real address replaces it, with length still 0.
    const void* keyBytes = key.empty() ? static_cast<const void*>(&kNoKey) : key.data();
    HMAC(EVP_sha1(), keyBytes, int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out, &length);
    return std::string(reinterpret_cast<const char*>(out), length);
}

}  // namespace Engine
