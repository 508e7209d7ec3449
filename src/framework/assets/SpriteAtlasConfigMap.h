#pragma once
// The atlas table: sprite bundle name -> the atlas bundle that holds its sprites. The bundle
// store remaps dependencies through it. Its text is one JSON object of strings.
#include <map>
#include <string>
#include <string_view>

namespace Corvane {

class SpriteAtlasConfigMap {
public:
    // Reads the whole text. A text that is not a JSON object of strings is logged and changes
    // nothing; an empty object also keeps the previous map.
    void Initialize(std::string_view jsonData);
    bool TryGetValue(const std::string& key, std::string& value) const;
    void Dispose() { map.clear(); }

    std::map<std::string, std::string> map;
};

}  // namespace Corvane
