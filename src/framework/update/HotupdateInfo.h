#pragma once
// A version document ("hotupdate.json", "langdownload.json", "predownload.json"): the resource
// version on the server, where its files lie, the bytes it offers and the app download address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {

struct HotupdateInfo {
    std::string version;
    std::string packageUrl;  // remote files lie at packageUrl + relative path
    int32_t size = 0;
    std::string appUrl;
    std::string fbUrl;  // when not empty it replaces AppConstLua::FBUrl
};

// Reads a document: a JSON object whose keys are the field names; other keys are ignored and an
// absent key keeps its default. Anything else (not JSON, not an object, a field of the wrong type,
// a size outside 32 bits) is refused: nullopt, and `error` (when given) says why.
std::optional<HotupdateInfo> ParseHotupdateInfo(std::string_view text, std::string* error = nullptr);

}  // namespace Corvane
