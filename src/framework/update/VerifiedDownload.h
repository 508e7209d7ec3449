#pragma once
// A downloaded file is put in place only once its bytes match the listed MD5: the download goes to
// a staging file beside the target, and the check renames it over the target or removes it.
//
//   queue a download of url to StagingPath(target);
//   when it completes: PlaceVerified(StagingPath(target), target, listedMd5)
#include <string>
#include <string_view>

namespace Corvane {

// The staging file of `target`: beside it, so the rename stays on one file system.
std::string StagingPath(std::string_view target);

struct PlaceResult {
    bool ok = false;
    std::string md5;    // of the staged bytes, when they could be read
    std::string error;  // why the target was not replaced
};

// Hashes `staging`; when the digest equals `expectedMd5` (32 lowercase hex digits, compared
// exactly) renames it over `target`. Otherwise, or when it cannot be read or renamed, removes the
// staging file and leaves the target as it was.
PlaceResult PlaceVerified(const std::string& staging, const std::string& target, std::string_view expectedMd5);

}  // namespace Corvane
