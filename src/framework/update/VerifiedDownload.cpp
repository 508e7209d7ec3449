/*
 * Decides whether a staged download may replace its target. PlaceVerified hashes the staging file,
 * compares the digest and only then renames; each failure removes the staging file, so no leftover
 * remains for the next attempt to trip over.
 */
#include "framework/update/VerifiedDownload.h"

#include <filesystem>
#include <system_error>

#include "engine/crypto/Md5.h"

namespace Corvane {

std::string StagingPath(std::string_view target) {
    std::string path(target);
    path += ".verify";
    return path;
}

PlaceResult PlaceVerified(const std::string& staging, const std::string& target, std::string_view expectedMd5) {
    PlaceResult result;
    std::error_code ignored;
    const Engine::Md5::FileResult hashed = Engine::Md5::OfFile(staging);
    if (!hashed.ok) {
        result.error = "cannot read the download: " + hashed.error;
        std::filesystem::remove(staging, ignored);
        return result;
    }
    // Stored before the comparison, so a mismatch also reports the digest found.
    result.md5 = hashed.hex;
    if (hashed.hex != expectedMd5) {
        result.error = "MD5 " + hashed.hex + " is not the listed " + std::string(expectedMd5);
        std::filesystem::remove(staging, ignored);
        return result;
    }
    std::error_code ec;
    // Comes last, so the target stays untouched until the digest has matched.
    std::filesystem::rename(staging, target, ec);
    if (ec) {
        result.error = "cannot put the download in place: " + ec.message();
        std::filesystem::remove(staging, ignored);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace Corvane
