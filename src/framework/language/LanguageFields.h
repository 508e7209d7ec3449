#pragma once
// Field checks shared by the readers of the language data assets.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace Corvane::LanguageFields {

// A JSON integer within the 32-bit range.
inline bool ReadInt32(const nlohmann::json& v, int32_t& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) return false;
    } else {
        const int64_t n = v.get<int64_t>();
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    }
    out = int32_t(v.get<int64_t>());
    return true;
}

}  // namespace Corvane::LanguageFields
