#include "framework/update/HotupdateInfo.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Corvane {

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool ReadString(const nlohmann::json& doc, const char* key, std::string& out, std::string* error) {
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return true;
    if (!it->is_string()) return Fail(error, std::string("\"") + key + "\" is not a string");
    out = it->get<std::string>();
    return true;
}

bool ReadInt32(const nlohmann::json& doc, const char* key, int32_t& out, std::string* error) {
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return true;
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return Fail(error, std::string("\"") + key + "\" is outside 32 bits");
        out = static_cast<int32_t>(v);
        return true;
    }
    if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return Fail(error, std::string("\"") + key + "\" is outside 32 bits");
        out = static_cast<int32_t>(v);
        return true;
    }
    return Fail(error, std::string("\"") + key + "\" is not an integer");
}

}  // namespace

std::optional<HotupdateInfo> ParseHotupdateInfo(std::string_view text, std::string* error) {
    // Depth-bounded by the parser callback: a document is flat, so deep nesting is garbage.
    constexpr int kMaxDepth = 64;
    const auto bound = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= kMaxDepth; };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end(), bound);
    } catch (const nlohmann::json::exception& e) {
        Fail(error, std::string("not JSON: ") + e.what());
        return std::nullopt;
    }
    if (!doc.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    HotupdateInfo info;
    if (!ReadString(doc, "version", info.version, error) || !ReadString(doc, "packageUrl", info.packageUrl, error) ||
        !ReadInt32(doc, "size", info.size, error) || !ReadString(doc, "appUrl", info.appUrl, error) ||
        !ReadString(doc, "fbUrl", info.fbUrl, error))
        return std::nullopt;
    return info;
}

}  // namespace Corvane
