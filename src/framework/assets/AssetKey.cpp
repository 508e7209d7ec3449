/*
 * Cuts an asset key into bundle and asset names, and tests whether a name is fit to be a file
 * name. Split rejects nothing, so its bundle name has to pass IsBareBundleName before a path is
 * built from it.
 */
#include "framework/assets/AssetKey.h"

#include <vector>

namespace Asset {

namespace {

std::string_view AfterLastSlash(std::string_view piece) {
    const size_t slash = piece.rfind('/');
    return slash == std::string_view::npos ? piece : piece.substr(slash + 1);
}

}  // namespace

AssetKeyParts AssetKey::Split(std::string_view key) {
    // Only the first, the next-to-last and the number of pieces matter.
    const size_t firstDot = key.find('.');
    const std::string_view first = key.substr(0, firstDot);
    AssetKeyParts parts;
    parts.bundle = std::string(AfterLastSlash(first));
    const size_t lastDot = key.rfind('.');
    // Covers no dot and one dot: "login.ui" gives "login" for both names.
    if (firstDot == std::string_view::npos || firstDot == lastDot) {
        parts.asset = parts.bundle;  // fewer than three pieces
        return parts;
    }
    // Two dots exist here, so `lastDot` is at least 1 and the search finds one. In
    // "battle_config.asset/hero.conf" the piece is "asset/hero", giving "hero".
    const size_t prevDot = key.rfind('.', lastDot - 1);
    const std::string_view nextToLast = key.substr(prevDot + 1, lastDot - prevDot - 1);
    parts.asset = std::string(AfterLastSlash(nextToLast));
    return parts;
}

bool AssetKey::IsBareBundleName(std::string_view name) {
    // Split cuts only at '/', so a backslash can still be in the name.
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace Asset
