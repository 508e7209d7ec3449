#pragma once
// Layer names and numbers (0-31). Layers 0 "Default", 5 "UI" and 12 "OutUI" are fixed; the
// world's settings name more ("Land", "Cube", custom ones); a fixed layer cannot be renamed.
#include <string>
#include <string_view>

namespace Engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    // The layer of that name in the current world; -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty when it has none or is out of range.
    static std::string LayerToName(int layer);
};

}  // namespace Engine
