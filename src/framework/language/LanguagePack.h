#pragma once
// The texts of one language, read from a data asset {"configs": [{"id", "type", "text"}, ...]}.
// The pack is built from the asset's fields, so it outlives the release of its bundle.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/language/LanConfig.h"

namespace Corvane {

class LanguagePack {
public:
    // The pack of a data asset's fields; null with `error` set when an entry is malformed (an id
    // that is not a 32-bit integer, a type other than 0 or 1, a text that is not a string).
    static std::shared_ptr<LanguagePack> FromFields(const nlohmann::json& fields, std::string& error);

    // Rebuilds `dic` from `configs` in list order: a later entry with the same id wins.
    void InitData();
    // The entry of `id`, or null.
    const LanConfig* GetConfigById(int32_t id) const;
    // The id of the first entry, in list order, whose text equals `value`.
    std::optional<int32_t> GetIdByValue(std::string_view value) const;

    std::vector<LanConfig> configs;
    std::unordered_map<int32_t, LanConfig> dic;
};

}  // namespace Corvane
