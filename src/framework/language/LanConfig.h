#pragma once
// One localised entry of a language pack.
#include <cstdint>
#include <string>

namespace Corvane {

enum class LanType : int32_t { Text = 0, Sprite = 1 };

struct LanConfig {
    int32_t id = 0;
    LanType type = LanType::Text;
    std::string text;  // the text, or for a Sprite entry the name of a sprite
};

}  // namespace Corvane
