/*
 * Parses the atlas table into a local map and moves it into place only after every value has
 * proved to be a string, so a bad entry halfway through cannot leave a mix of old and new.
 */
#include "framework/assets/SpriteAtlasConfigMap.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Corvane {

void SpriteAtlasConfigMap::Initialize(std::string_view jsonData) {
    // With exceptions off, a syntax error gives a discarded value, which is tested next.
    const nlohmann::json j = nlohmann::json::parse(jsonData, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        Engine::Log::Error(
            "SpriteAtlasConfigMap: the atlas table is not a JSON object; kept the previous table");
        return;
    }
    std::map<std::string, std::string> read;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_string()) {
            Engine::Log::Error("SpriteAtlasConfigMap: the value of " + it.key() +
                               " is not a string; kept the previous table");
            return;
        }
        read[it.key()] = it->get<std::string>();
    }
    if (!read.empty()) map = std::move(read);
}

// On a miss `value` is left untouched.
bool SpriteAtlasConfigMap::TryGetValue(const std::string& key, std::string& value) const {
    auto it = map.find(key);
    if (it == map.end()) return false;
    value = it->second;
    return true;
}

}  // namespace Corvane
