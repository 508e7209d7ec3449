/*
 * Translates between layer numbers and names, with the fixed table taking precedence over the
 * current world's settings.
 */
#include "engine/core/LayerMask.h"

#include <array>
#include <utility>

#include "engine/core/World.h"

namespace Engine {

namespace {

constexpr std::array<std::pair<int, std::string_view>, 3> kFixedLayers{{
    {0, "Default"},
    {5, "UI"},
    {12, "OutUI"},
}};

}  // namespace

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    // Searched first, so a settings entry for layer 5 has no effect: its name stays "UI".
    for (const auto& [number, name] : kFixedLayers) {
        if (number == layer) return std::string(name);
    }
    const World* world = World::Current();
    if (!world) return {};
    const auto& named = world->settings().layerNames;
    auto it = named.find(layer);
    return it == named.end() ? std::string() : it->second;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers answer an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    // Goes upwards, so a name given to two layers answers the lower number.
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (LayerToName(layer) == name) return layer;
    }
    return -1;
}

}  // namespace Engine
