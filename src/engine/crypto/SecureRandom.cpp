/*
 * Fills buffers, strings and integers with random bytes from OpenSSL's generator, all by way of
 * Fill.
 */
#include "engine/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <climits>
#include <cstring>

namespace Engine {

bool SecureRandom::Fill(void* buffer, size_t size) {
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // RAND_bytes takes its count as an int, so a larger request goes in pieces of at most
        // INT_MAX bytes. A size of 0 skips the loop and succeeds.
        const int chunk = size > size_t(INT_MAX) ? INT_MAX : int(size);
        if (RAND_bytes(p, chunk) != 1) {
            std::memset(p, 0, size);
            return false;
        }
        p += chunk;
        size -= size_t(chunk);
    }
    return true;
}

std::string SecureRandom::Bytes(size_t count) {
    std::string out(count, '\0');
    Fill(out.data(), out.size());
    return out;
}

uint32_t SecureRandom::UInt32() {
    uint32_t v = 0;
    Fill(&v, sizeof v);
    return v;
}

}  // namespace Engine
