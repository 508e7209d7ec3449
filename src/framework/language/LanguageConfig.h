#pragma once
// The list of languages, read from the data asset "languageconfig": {"types": [ids], "names":
// [pack names]}, one pack name per id at the same index. Language 1 must be listed: it is the
// fallback of every id that is not.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane {

class LanguageConfig {
public:
    static constexpr int32_t kFallbackLanguage = 1;

    // The list of a data asset's fields; null with `error` set when the lists are malformed, of
    // different lengths, or do not hold language 1.
    static std::shared_ptr<LanguageConfig> FromFields(const nlohmann::json& fields, std::string& error);

    // Rebuilds `languageDic`: for each index, id -> name; a later repeat of an id wins.
    void InitData();
    // The pack name of `id`, or of language 1 when `id` is not listed.
    std::string GetNameByID(int32_t id) const;
    // Whether `id` is listed.
    bool Has(int32_t id) const { return languageDic.count(id) != 0; }

    std::vector<int32_t> types;
    std::vector<std::string> names;
    std::unordered_map<int32_t, std::string> languageDic;
};

}  // namespace Corvane
