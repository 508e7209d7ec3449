/*
 * Computes MD5 through OpenSSL's EVP calls, in one step for bytes in memory and block by block for
 * a file. Both hex forms end in the same encoder, so a file's digest can be compared as a string
 * with one made from memory. A file that cannot be opened or read is reported as text in the
 * result.
 */
#include "engine/crypto/Md5.h"

#include <errno.h>
#include <openssl/evp.h>
#include <string.h>

#include <cstdio>
#include <memory>

#include "engine/crypto/Hex.h"

namespace Engine {

namespace {
struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

std::string Md5::Digest(std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &length, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string Md5::Hex(std::string_view bytes) { return Hex::Encode(Digest(bytes)); }

Md5::FileResult Md5::OfFile(const std::filesystem::path& path) {
    FileResult result;
    std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        result.error = "cannot open " + path.string() + ": " + strerror(errno);
        return result;
    }
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        result.error = "cannot start the digest";
        return result;
    }
    // Fixed block size, so memory use does not grow with the file.
    char buffer[65536];
    while (true) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n > 0) {
            EVP_DigestUpdate(context.get(), buffer, n);
            result.size += int64_t(n);
        }
        // A short count means end of file or an error, and ferror tells which. A file of exactly
        // 65536 bytes takes a second pass, which reads 0 bytes and ends the loop.
        if (n < sizeof buffer) {
            if (std::ferror(file.get())) {
                result.error = "cannot read " + path.string() + ": " + strerror(errno);
                return result;
            }
            break;
        }
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), out, &length);
    result.hex = Hex::Encode(std::string_view(reinterpret_cast<const char*>(out), length));
    // Set last, so the early returns above leave ok false.
    result.ok = true;
    return result;
}

}  // namespace Engine
