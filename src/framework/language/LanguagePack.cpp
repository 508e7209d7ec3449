/*
 * Parses the entries of a language pack and looks them up by id or by text. FromFields fills only
 * the list, so InitData has to run before GetConfigById can find anything, while GetIdByValue
 * reads the list directly. One malformed entry rejects the whole pack.
 */
#include "framework/language/LanguagePack.h"

#include <nlohmann/json.hpp>

#include "framework/language/LanguageFields.h"

namespace Corvane {


std::shared_ptr<LanguagePack> LanguagePack::FromFields(const nlohmann::json& fields, std::string& error) {
    auto list = fields.find("configs");
    if (list == fields.end() || !list->is_array()) {
        error = "\"configs\" is not a list";
        return nullptr;
    }
    auto pack = std::make_shared<LanguagePack>();
    pack->configs.reserve(list->size());
    size_t index = 0;
    for (const nlohmann::json& item : *list) {
        const std::string where = "entry " + std::to_string(index++);
        if (!item.is_object()) {
            error = where + " is not an object";
            return nullptr;
        }
        LanConfig entry;
        auto id = item.find("id");
        if (id == item.end() || !LanguageFields::ReadInt32(*id, entry.id)) {
            error = where + ": \"id\" is not a 32-bit integer";
            return nullptr;
        }
        auto type = item.find("type");
        int32_t kind = 0;
        // A missing "type" leaves kind at 0, a text. The range is checked before the cast, so 2 or
        // -1 does not become a LanType.
        if (type != item.end() && (!LanguageFields::ReadInt32(*type, kind) || kind < 0 || kind > 1)) {
            error = where + ": \"type\" is neither 0 (text) nor 1 (sprite)";
            return nullptr;
        }
        entry.type = LanType(kind);
        auto text = item.find("text");
        if (text != item.end()) {
            if (!text->is_string()) {
                error = where + ": \"text\" is not a string";
                return nullptr;
            }
            entry.text = text->get<std::string>();
        }
        pack->configs.push_back(std::move(entry));
    }
    return pack;
}

void LanguagePack::InitData() {
    dic.clear();
    for (const LanConfig& entry : configs) dic[entry.id] = entry;
}

// The pointer leads into the map, so it must not be kept past the next InitData or the life of the
// pack.
const LanConfig* LanguagePack::GetConfigById(int32_t id) const {
    auto it = dic.find(id);
    return it == dic.end() ? nullptr : &it->second;
}

std::optional<int32_t> LanguagePack::GetIdByValue(std::string_view value) const {
    // Searches the list, which keeps repeats that the map overwrites: with {5, "a"} then {5, "b"},
    // "a" still gives 5, although GetConfigById(5) holds "b".
    for (const LanConfig& entry : configs)
        if (entry.text == value) return entry.id;
    return std::nullopt;
}

}  // namespace Corvane
