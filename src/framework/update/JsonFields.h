#pragma once
// Reading flat JSON documents from outside (version documents, the login reply): the object at
// the top, and its fields by key with their expected types. An absent or null key keeps the
// default; a key of the wrong type, or an integer outside the target type, is refused with the
// key named. Error texts never quote the input (a login reply carries a token).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::JsonFields {

// The top-level object; nullopt with the reason when the text is no JSON object (nesting past
// 64 levels counts as garbage).
std::optional<nlohmann::json> ParseObject(std::string_view text, std::string* error);

bool ReadString(const nlohmann::json& doc, const char* key, std::string& out, std::string* error);
bool ReadInt32(const nlohmann::json& doc, const char* key, int32_t& out, std::string* error);
bool ReadInt64(const nlohmann::json& doc, const char* key, int64_t& out, std::string* error);

}  // namespace Corvane::JsonFields
