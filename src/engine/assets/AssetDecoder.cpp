/*
 * Turns the raw bytes of one bundle entry into a plain record, or into an error text. Apart from
 * data objects and skeletons, the structured kinds go through Decode, which parses the bytes to a
 * JSON object and hands it to a small reader. The readers pull members out with the field helpers,
 * which throw Bad on a wrong type or range, and Decode turns that into an empty result and a
 * message. Data objects are checked for nesting and type name and returned as JSON. Validate runs
 * the same decoders and keeps just whether they succeeded. Nothing is remembered between calls.
 */
#include "engine/assets/AssetDecoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/SkeletonDataReader.h"

namespace Engine {

namespace {

using json = nlohmann::json;

// Thrown to leave a reader from however deep it has got. Decode is what catches it, so code that
// throws it, the field helpers included, has to run inside a reader passed to Decode.
struct Bad {
    std::string why;
};

// With exceptions off, malformed or empty text comes back as a discarded value, so it shares one
// message with valid JSON whose top level is an array or a bare value.
std::optional<json> ParseObject(std::span<const uint8_t> bytes, std::string& error) {
    json j = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    return j;
}

// Null means the member is absent. A member that holds JSON null is still found, so "width": null
// fails the type check instead of taking the fallback. The pointer looks into obj and lasts only
// while that member stays in place.
const json* Field(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The fallback is for an absent member and is not range checked; a present one must lie in lo to
// hi, both included. A number written as 1.0 is a float to the parser and is refused.
int IntField(const json& obj, const char* key, int fallback, int lo, int hi) {
    const json* v = Field(obj, key);
    if (!v) return fallback;
    if (!v->is_number_integer()) throw Bad{std::string(key) + " is not an integer"};
    // Read wide and compared before narrowing to int. An unsigned value too big for int64_t turns
    // negative here, and the lower bounds in use (0 and 1) then refuse it.
    const int64_t n = v->get<int64_t>();
    if (n < lo || n > hi) throw Bad{std::string(key) + " out of range"};
    return int(n);
}

float FloatField(const json& obj, const char* key, float fallback) {
    const json* v = Field(obj, key);
    if (!v) return fallback;
    if (!v->is_number()) throw Bad{std::string(key) + " is not a number"};
    const double d = v->get<double>();
    // Tested as a double, before the cast, so that the float made from it is finite.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) throw Bad{std::string(key) + " out of range"};
    return float(d);
}

// An absent member and an empty string look the same to the caller, which is why readers that need
// a value test for empty afterwards.
std::string StringField(const json& obj, const char* key) {
    const json* v = Field(obj, key);
    if (!v) return {};
    if (!v->is_string()) throw Bad{std::string(key) + " is not a string"};
    return v->get<std::string>();
}

bool BoolField(const json& obj, const char* key, bool fallback) {
    const json* v = Field(obj, key);
    if (!v) return fallback;
    if (!v->is_boolean()) throw Bad{std::string(key) + " is not a boolean"};
    return v->get<bool>();
}

// An array of `min` to `max` finite numbers into `out` (the rest keep their values).
void NumbersField(const json& obj, const char* key, float* out, size_t min, size_t max) {
    const json* v = Field(obj, key);
    if (!v) return;
    // The wording for both messages below: min 4 and max 4 give "4 numbers", min 2 and max 3 give
    // "2 or 3 numbers".
    const std::string count = std::to_string(min) + (min == max ? "" : " or " + std::to_string(max));
    if (!v->is_array() || v->size() < min || v->size() > max)
        throw Bad{std::string(key) + " is not " + count + " numbers"};
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_number()) throw Bad{std::string(key) + " is not " + count + " numbers"};
        const double d = (*v)[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e9) throw Bad{std::string(key) + " out of range"};
        // Written one by one, so a bad later element leaves `out` partly filled; the throw then
        // abandons the record it belongs to.
        out[i] = float(d);
    }
}

// Takes the upper count from the array's own size, so the write cannot run past it. `min` is given
// only where trailing numbers may be left out.
template <size_t N>
void VectorField(const json& obj, const char* key, std::array<float, N>& out, size_t min = N) {
    NumbersField(obj, key, out.data(), min, N);
}

// Shared by single sprites and the sprites of an atlas. Absent members leave empty names and a
// zero rect, but a rect that is present needs its four numbers.
SpriteData ReadSprite(const json& j) {
    if (!j.is_object()) throw Bad{"sprite is not an object"};
    SpriteData s;
    s.texture = StringField(j, "texture");
    s.atlasTag = StringField(j, "atlas");
    NumbersField(j, "rect", s.rect, 4, 4);
    return s;
}

PrefabRectData ReadRect(const json& j) {
    if (!j.is_object()) throw Bad{"rect is not an object"};
    PrefabRectData r;
    VectorField(j, "anchorMin", r.anchorMin);
    VectorField(j, "anchorMax", r.anchorMax);
    VectorField(j, "pivot", r.pivot);
    // Two numbers set x and y and leave z at its default of 0.
    VectorField(j, "anchoredPosition", r.anchoredPosition, 2);
    VectorField(j, "sizeDelta", r.sizeDelta);
    return r;
}

// The nesting of objects and arrays in `v` (v itself is level 1), walked with a list of its
// own instead of recursion: outside data may nest far deeper than the stack allows.
bool NestsDeeperThan(const json& v, int limit) {
    // Each item carries its own level. For {"a": [1]} the object is level 1 and the array level 2,
    // while the number is skipped below, so a limit of 2 passes and a limit of 1 does not.
    std::vector<std::pair<const json*, int>> todo{{&v, 1}};
    while (!todo.empty()) {
        // Copied out before the pop, which destroys the element.
        const auto [j, level] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        // Tested before the children are queued, so the walk stops at the first container past the
        // limit.
        if (level > limit) return true;
        for (const json& child : *j) todo.emplace_back(&child, level + 1);
    }
    return false;
}

// Component fields are moved out of the parsed text, never copied: a copy recurses.
void ReadNode(json& j, PrefabNodeData& node, int depth, size_t& count) {
    if (!j.is_object()) throw Bad{"node is not an object"};
    // This function calls itself for each child, so the depth has to be refused before the
    // children are reached; it is what bounds the call stack.
    if (depth > AssetDecoder::kMaxPrefabDepth)
        throw Bad{"object tree deeper than " + std::to_string(AssetDecoder::kMaxPrefabDepth) + " levels"};
    // One counter is passed by reference through the whole tree, so the limit holds for all nodes
    // together and not for each branch.
    if (++count > AssetDecoder::kMaxPrefabNodes) throw Bad{"object tree too large"};
    node.name = StringField(j, "name");
    node.active = BoolField(j, "active", true);
    node.layer = IntField(j, "layer", 0, 0, 31);
    // No "rect" member leaves node.rect unset, which differs from an empty rect object: that one
    // gives a rect made of defaults.
    if (const json* rect = Field(j, "rect")) node.rect = ReadRect(*rect);
    if (auto comps = j.find("components"); comps != j.end()) {
        if (!comps->is_array()) throw Bad{"components is not an array"};
        for (json& c : *comps) {
            if (!c.is_object()) throw Bad{"component is not an object"};
            PrefabComponentData data;
            data.type = StringField(c, "type");
            if (data.type.empty()) throw Bad{"component without type"};
            // Without "fields" the component keeps the empty object it was made with.
            if (auto f = c.find("fields"); f != c.end()) {
                if (!f->is_object()) throw Bad{"fields is not an object"};
                // Has to come before the move below, so that no overly deep tree ends up in a
                // record that later code may copy or walk by recursion.
                if (NestsDeeperThan(*f, AssetDecoder::kMaxFieldDepth))
                    throw Bad{"fields of component " + data.type + " nest deeper than " +
                              std::to_string(AssetDecoder::kMaxFieldDepth) + " levels"};
                // Leaves a moved-from value in the parsed tree, so a component's fields can be
                // read only once.
                data.fields = std::move(*f);
            }
            node.components.push_back(std::move(data));
        }
    }
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array()) throw Bad{"children is not an array"};
        for (json& k : *kids) {
            // Built in place and filled through the reference. node.children does not grow again
            // until that call returns, so the reference stays valid.
            node.children.emplace_back();
            ReadNode(k, node.children.back(), depth + 1, count);
        }
    }
}

// `read` gets the parsed object as non-const, which lets the prefab reader move parts out of it.
// `error` is written only on failure.
template <typename T, typename Read>
std::optional<T> Decode(std::span<const uint8_t> bytes, std::string& error, Read read) {
    std::optional<json> j = ParseObject(bytes, error);  // the parser itself keeps no call stack
    if (!j) return std::nullopt;
    try {
        return read(*j);
    } catch (const Bad& bad) {
        error = bad.why;
    } catch (const json::exception& e) {
        // Covers what the JSON library itself throws during reading, so that it too fails just
        // this entry.
        error = e.what();
    }
    return std::nullopt;
}

}  // namespace

// Either side may be 0 to 65536, and an absent one counts as 0.
std::optional<TextureData> AssetDecoder::Texture(std::span<const uint8_t> bytes, std::string& error) {
    return Decode<TextureData>(bytes, error, [](const json& j) {
        return TextureData{IntField(j, "width", 0, 0, 1 << 16), IntField(j, "height", 0, 0, 1 << 16)};
    });
}

std::optional<SpriteData> AssetDecoder::Sprite(std::span<const uint8_t> bytes, std::string& error) {
    return Decode<SpriteData>(bytes, error, [](const json& j) { return ReadSprite(j); });
}

std::optional<SpriteAtlasData> AssetDecoder::SpriteAtlas(std::span<const uint8_t> bytes, std::string& error) {
    return Decode<SpriteAtlasData>(bytes, error, [](const json& j) {
        SpriteAtlasData a;
        a.tag = StringField(j, "tag");
        if (const json* s = Field(j, "sprites")) {
            if (!s->is_object()) throw Bad{"sprites is not an object"};
            // The JSON object holds its members sorted by key, so that is the order the sprites
            // are added in. One bad sprite fails the whole atlas.
            for (auto it = s->begin(); it != s->end(); ++it)
                a.sprites.emplace_back(it.key(), ReadSprite(*it));
        }
        return a;
    });
}

std::optional<AudioClipData> AssetDecoder::AudioClip(std::span<const uint8_t> bytes, std::string& error) {
    return Decode<AudioClipData>(bytes, error, [](const json& j) {
        AudioClipData c;
        c.length = FloatField(j, "length", 0);
        if (c.length < 0) throw Bad{"length is negative"};
        // An absent frequency or channel count becomes 44100 or 1 here, not the 0 that the struct
        // starts with; an explicit 0 is refused.
        c.frequency = IntField(j, "frequency", 44100, 1, 1000000);
        c.channels = IntField(j, "channels", 1, 1, 16);
        return c;
    });
}

std::optional<PrefabNodeData> AssetDecoder::Prefab(std::span<const uint8_t> bytes, std::string& error) {
    return Decode<PrefabNodeData>(bytes, error, [](json& j) {
        PrefabNodeData root;
        size_t count = 0;
        ReadNode(j, root, 0, count);
        return root;
    });
}

std::optional<ManifestData> AssetDecoder::Manifest(std::span<const uint8_t> bytes, std::string& error) {
    return Decode<ManifestData>(bytes, error, [](const json& j) {
        ManifestData m;
        const json* list = Field(j, "bundles");
        // The list is required, unlike the optional lists of other kinds; an empty array is
        // accepted and gives a manifest without bundles.
        if (!list || !list->is_array()) throw Bad{"bundles is not an array"};
        for (const json& b : *list) {
            if (!b.is_object()) throw Bad{"bundle row is not an object"};
            std::string name = StringField(b, "name");
            if (name.empty()) throw Bad{"bundle row without name"};
            std::vector<std::string> deps;
            if (const json* d = Field(b, "dependencies")) {
                if (!d->is_array()) throw Bad{"dependencies is not an array"};
                for (const json& n : *d) {
                    if (!n.is_string()) throw Bad{"dependency is not a string"};
                    deps.push_back(n.get<std::string>());
                }
            }
            // Rows with the same name are all kept; a lookup that scans from the front finds the
            // first.
            m.bundles.emplace_back(std::move(name), std::move(deps));
        }
        return m;
    });
}

std::optional<MaterialData> AssetDecoder::Material(std::span<const uint8_t> bytes, std::string& error) {
    return Decode<MaterialData>(bytes, error, [](const json& j) {
        MaterialData m;
        m.shader = StringField(j, "shader");
        m.supported = BoolField(j, "supported", true);
        if (const json* f = Field(j, "floats")) {
            if (!f->is_object()) throw Bad{"floats is not an object"};
            // Goes back through FloatField by key, so each property gets the range check and a
            // message that names it. Colours and textures below do the same.
            for (auto it = f->begin(); it != f->end(); ++it)
                m.floats[it.key()] = FloatField(*f, it.key().c_str(), 0);
        }
        if (const json* c = Field(j, "colors")) {
            if (!c->is_object()) throw Bad{"colors is not an object"};
            for (auto it = c->begin(); it != c->end(); ++it) {
                std::array<float, 4> rgba{1, 1, 1, 1};
                VectorField(*c, it.key().c_str(), rgba);
                m.colors[it.key()] = rgba;
            }
        }
        if (const json* t = Field(j, "textures")) {
            if (!t->is_object()) throw Bad{"textures is not an object"};
            for (auto it = t->begin(); it != t->end(); ++it)
                m.textures[it.key()] = StringField(*t, it.key().c_str());
        }
        return m;
    });
}

std::optional<nlohmann::json> AssetDecoder::Data(std::span<const uint8_t> bytes, std::string& error) {
    std::optional<json> j = ParseObject(bytes, error);
    if (!j) return std::nullopt;
    // Checked here because the whole tree is handed out, not just values copied from it.
    if (NestsDeeperThan(*j, kMaxFieldDepth)) {
        error = "data nests deeper than " + std::to_string(kMaxFieldDepth) + " levels";
        return std::nullopt;
    }
    // An absent type name passes; one that is present must be a non-empty string.
    if (auto type = j->find(kDataTypeKey);
        type != j->end() && (!type->is_string() || type->get<std::string>().empty())) {
        error = std::string(kDataTypeKey) + " is not a type name";
        return std::nullopt;
    }
    return j;
}

// Does the full decode and drops the result, so it costs as much as a load and agrees with it by
// construction. A new structured kind needs its case here.
bool AssetDecoder::Validate(AssetKind kind, std::span<const uint8_t> data, std::string& error) {
    switch (kind) {
        case AssetKind::Prefab:
            return Prefab(data, error).has_value();
        case AssetKind::Sprite:
            return Sprite(data, error).has_value();
        case AssetKind::Texture:
            return Texture(data, error).has_value();
        case AssetKind::SpriteAtlas:
            return SpriteAtlas(data, error).has_value();
        case AssetKind::AudioClip:
            return AudioClip(data, error).has_value();
        case AssetKind::Manifest:
            return Manifest(data, error).has_value();
        case AssetKind::Data:
            return Data(data, error).has_value();
        case AssetKind::Material:
            return Material(data, error).has_value();
        case AssetKind::SkeletonData:
            return SkeletonDataReader::Read(data, error).has_value();
        case AssetKind::Text:
        case AssetKind::Bytes:
            return true;
    }
    // Reached by a value that matches no case; `error` is then left as it was.
    return false;
}

}  // namespace Engine
