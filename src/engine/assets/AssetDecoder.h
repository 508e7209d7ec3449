#pragma once
// Plain data decoded from the entries of a bundle. Structured kinds are stored as JSON; decoding
// checks every field's type and every count, so a bad entry fails its own load and nothing else.
#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace Engine {

struct TextureData {
    int width = 0;
    int height = 0;
};

struct SpriteData {
    std::string texture;           // the texture the sprite was cut from
    float rect[4] = {0, 0, 0, 0};  // x, y, width, height in texels
    std::string atlasTag;          // non-empty: bound late, through the atlas request
};

struct SpriteAtlasData {
    std::string tag;
    std::vector<std::pair<std::string, SpriteData>> sprites;  // in file order
};

struct AudioClipData {
    float length = 0;  // seconds
    int frequency = 0;
    int channels = 0;
};

struct PrefabComponentData {
    std::string type;
    nlohmann::json fields = nlohmann::json::object();
};

// The rect transform of a UI node, with the engine's defaults for fields left out.
struct PrefabRectData {
    std::array<float, 2> anchorMin{0.5f, 0.5f};
    std::array<float, 2> anchorMax{0.5f, 0.5f};
    std::array<float, 2> pivot{0.5f, 0.5f};
    std::array<float, 3> anchoredPosition{0, 0, 0};  // z may be left out
    std::array<float, 2> sizeDelta{100, 100};
};

struct PrefabNodeData {
    std::string name;
    bool active = true;
    int layer = 0;
    std::optional<PrefabRectData> rect;  // set: the node has a rect transform
    std::vector<PrefabComponentData> components;
    std::vector<PrefabNodeData> children;
};

// A material: its shader and its properties by name. Colours are r, g, b, a; textures are named.
struct MaterialData {
    std::string shader;
    bool supported = true;  // whether the shader runs here
    std::map<std::string, float> floats;
    std::map<std::string, std::array<float, 4>> colors;
    std::map<std::string, std::string> textures;
};

struct ManifestData {
    // bundle name -> every dependency, direct and indirect, in build order
    std::vector<std::pair<std::string, std::vector<std::string>>> bundles;
};

class AssetDecoder {
public:
    // Bounds on outside data: levels of a prefab's object tree, and levels of objects and
    // arrays in one component's fields (its fields object is level 1).
    static constexpr int kMaxPrefabDepth = 64;
    static constexpr int kMaxFieldDepth = 64;
    static constexpr size_t kMaxPrefabNodes = 100000;

    // Each returns nothing and sets `error` when the bytes are not a well-formed entry.
    static std::optional<TextureData> Texture(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<SpriteData> Sprite(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<SpriteAtlasData> SpriteAtlas(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<AudioClipData> AudioClip(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<PrefabNodeData> Prefab(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<ManifestData> Manifest(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<MaterialData> Material(std::span<const uint8_t> bytes, std::string& error);
    // The member of a data object that names its record type.
    static constexpr const char* kDataTypeKey = "$type";
    // A data object: a JSON object nesting at most kMaxFieldDepth levels whose "$type", when
    // present, is a non-empty string; its reader checks its fields.
    static std::optional<nlohmann::json> Data(std::span<const uint8_t> bytes, std::string& error);
    // Whether the bytes decode as an entry of that kind (text and bytes always do).
    static bool Validate(AssetKind kind, std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace Engine
