/*
 * Turns the text of a version document into a HotupdateInfo, first parsing the object, then
 * reading each field with its type check.
 */
#include "framework/update/HotupdateInfo.h"

#include "framework/update/JsonFields.h"

namespace Corvane {

std::optional<HotupdateInfo> ParseHotupdateInfo(std::string_view text, std::string* error) {
    using namespace JsonFields;
    const std::optional<nlohmann::json> doc = ParseObject(text, error);
    if (!doc) return std::nullopt;
    HotupdateInfo info;
    // The chain stops at the first bad field, so error holds that field's reason.
    if (!ReadString(*doc, "version", info.version, error) || !ReadString(*doc, "packageUrl", info.packageUrl, error) ||
        !ReadInt32(*doc, "size", info.size, error) || !ReadString(*doc, "appUrl", info.appUrl, error) ||
        !ReadString(*doc, "fbUrl", info.fbUrl, error))
        return std::nullopt;
    return info;
}

}  // namespace Corvane
