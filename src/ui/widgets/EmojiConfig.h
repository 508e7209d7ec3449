#pragma once
// One emoji sheet: its texture and the texture rectangle of each named entry. Sheets are data
// objects of the type "EmojiConfig" in bundles:
//   {"$type": "EmojiConfig", "size": [8, 8], "texture": {"name": "emoji", "width": 512, "height": 512},
//    "list": [{"key": "smile", "start": [0, 0.875], "end": [0.125, 1], "scale": 1}, ...]}
// "size" (the authored grid, default 8 by 8) and "scale" (default 1) may be left out. The key map
// is filled from the list on the first lookup; a key listed twice stops the filling there.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/DataRecord.h"
#include "engine/assets/Texture2D.h"
#include "engine/ui/Vector2.h"

namespace Corvane {

class EmojiConfig : public Engine::DataRecord {
public:
    static constexpr const char* kTypeName = "EmojiConfig";

    struct Data {
        Engine::Vector2 start;  // texture coordinates of the picture's bottom-left corner
        Engine::Vector2 end;    // and of its top-right corner
        float scale = 1;
        std::string key;
    };

    std::array<int32_t, 2> size{8, 8};  // authored only
    std::shared_ptr<Engine::Texture2D> texture;
    std::vector<Data> list;
    std::unordered_map<std::string, size_t> dic;  // key -> place in `list`; empty until a lookup

    // The entry of `key`; null (logged) when the sheet has none or its list holds a key twice.
    const Data* GetDataByKey(const std::string& key);

    // Registers the reader of the type with the data records (again does nothing more).
    static void Register();
    // The sheet the fields describe; null with `error` set when they describe none.
    static std::shared_ptr<EmojiConfig> Read(const nlohmann::json& fields, std::string& error);
};

}  // namespace Corvane
