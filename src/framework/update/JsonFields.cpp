/*
 * Parses text into a JSON object and copies single fields out of it with type and range checks.
 * ParseObject comes first, then one Read call per key on its result. An absent or null key counts
 * as success and leaves the caller's default in place; a failure puts its reason in the optional
 * error string.
 */
#include "framework/update/JsonFields.h"

#include <limits>

namespace Corvane::JsonFields {

namespace {

// Returns false so that a reader can set the reason and leave in one statement.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool ReadInteger(const nlohmann::json& doc, const char* key, int64_t min, int64_t max, int64_t& out,
                 std::string* error) {
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return true;
    const char* range = max == std::numeric_limits<int32_t>::max() ? "32" : "64";
    // Tested first because is_number_integer also holds for unsigned values, and one above the
    // int64 maximum would turn negative in the signed read. With the 32-bit limits, 3000000000
    // exceeds 2147483647 and is refused here.
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(max)) return Fail(error, std::string("\"") + key + "\" is outside " + range + " bits");
        out = static_cast<int64_t>(v);
        return true;
    }
    if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        if (v < min || v > max) return Fail(error, std::string("\"") + key + "\" is outside " + range + " bits");
        out = v;
        return true;
    }
    // A float such as 2.0 ends here too, even though its value is whole.
    return Fail(error, std::string("\"") + key + "\" is not an integer");
}

}  // namespace

std::optional<nlohmann::json> ParseObject(std::string_view text, std::string* error) {
    // Depth-bounded by the parser callback: the documents are flat, so deep nesting is garbage.
    constexpr int kMaxDepth = 64;
    // Returning false makes the parser drop the value and go on; it raises no error.
    const auto bound = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= kMaxDepth; };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end(), bound);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(error, "not JSON (byte " + std::to_string(e.byte) + ")");
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        Fail(error, "not JSON");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    return doc;
}

bool ReadString(const nlohmann::json& doc, const char* key, std::string& out, std::string* error) {
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return true;
    if (!it->is_string()) return Fail(error, std::string("\"") + key + "\" is not a string");
    out = it->get<std::string>();
    return true;
}

bool ReadInt32(const nlohmann::json& doc, const char* key, int32_t& out, std::string* error) {
    // Starts from out so that an absent key writes the old value back.
    int64_t v = out;
    if (!ReadInteger(doc, key, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, error))
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ReadInt64(const nlohmann::json& doc, const char* key, int64_t& out, std::string* error) {
    return ReadInteger(doc, key, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out, error);
}

}  // namespace Corvane::JsonFields
