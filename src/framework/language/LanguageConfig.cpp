/*
 * Turns the two parallel lists of the language asset into a map from id to name and answers
 * lookups from it. FromFields checks the lists before it returns an object and calls InitData
 * itself, so its result is ready for GetNameByID. Code that changes the lists by hand must call
 * InitData again, because lookups read the map alone.
 */
#include "framework/language/LanguageConfig.h"

#include <nlohmann/json.hpp>

#include "framework/language/LanguageFields.h"

namespace Corvane {

std::shared_ptr<LanguageConfig> LanguageConfig::FromFields(const nlohmann::json& fields, std::string& error) {
    auto types = fields.find("types");
    auto names = fields.find("names");
    if (types == fields.end() || !types->is_array() || names == fields.end() || !names->is_array()) {
        error = "\"types\" and \"names\" must both be lists";
        return nullptr;
    }
    if (types->size() != names->size()) {
        error = "\"types\" has " + std::to_string(types->size()) + " ids but \"names\" has " +
                std::to_string(names->size()) + " names";
        return nullptr;
    }
    auto config = std::make_shared<LanguageConfig>();
    for (size_t i = 0; i < types->size(); ++i) {
        const nlohmann::json& id = (*types)[i];
        const nlohmann::json& name = (*names)[i];
        int32_t value = 0;
        if (!LanguageFields::ReadInt32(id, value)) {
            error = "type " + std::to_string(i) + " is not a 32-bit integer";
            return nullptr;
        }
        // get_ref throws on a value that is not a string, so is_string has to be tested first.
        if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
            error = "name " + std::to_string(i) + " is not a pack name";
            return nullptr;
        }
        config->types.push_back(value);
        config->names.push_back(name.get<std::string>());
    }
    config->InitData();
    // Has reads the map, so this check must come after InitData.
    if (!config->Has(kFallbackLanguage)) {
        error = "the list has no language 1, the fallback of unlisted languages";
        return nullptr;
    }
    return config;
}

void LanguageConfig::InitData() {
    languageDic.clear();
    // Both bounds matter when the public lists were filled by hand: 3 ids with 2 names give 2
    // entries.
    for (size_t i = 0; i < types.size() && i < names.size(); ++i) languageDic[types[i]] = names[i];
}

std::string LanguageConfig::GetNameByID(int32_t id) const {
    auto it = languageDic.find(id);
    if (it != languageDic.end()) return it->second;
    it = languageDic.find(kFallbackLanguage);
    return it == languageDic.end() ? std::string() : it->second;
}

}  // namespace Corvane
