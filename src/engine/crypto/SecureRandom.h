#pragma once
// Cryptographically secure random bytes (OpenSSL), for salts, nonces and identifiers.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

class SecureRandom {
public:
    // False when the generator failed (the buffer is then zeroed).
    static bool Fill(void* buffer, size_t size);
    static std::string Bytes(size_t count);
    static uint32_t UInt32();
};

}  // namespace Engine
