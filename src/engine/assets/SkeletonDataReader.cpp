/*
 * Turns the JSON bytes of a skeleton entry into plain records, or into one error message. Read
 * parses the text and wraps the root in a Node; ReadRecords then walks the lists through typed
 * Node getters that throw a Fault at the first bad value, which Read catches. Events are read
 * before animations, because keys are resolved to event indices and take their defaults from the
 * declared events. A fault discards the records built so far.
 */
#include "engine/assets/SkeletonDataReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <map>

namespace Engine {

namespace {

using json = nlohmann::json;

// A fault in the entry, with the place it was found ("animations[2].events[0]: time ...").
struct Fault {
    std::string why;
};

// A JSON object paired with its place in the entry, so that a getter can name the faulty field. It
// holds a reference, so the parsed document must outlive it. Types are tested before values are
// fetched, because Read catches only Fault and not the JSON library's own exceptions.
class Node {
public:
    Node(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

    [[noreturn]] void Fail(const std::string& key, const std::string& why) const {
        // With where_ "animations[2].events[0]" and key "time" the text starts
        // "animations[2].events[0].time: "; at the root the dot is left out.
        throw Fault{where_ + (where_.empty() || key.empty() ? "" : ".") + key + ": " + why};
    }
    const json* Get(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string Name() const {
        const json* v = Get("name");
        if (!v || !v->is_string() || v->get_ref<const std::string&>().empty())
            Fail("name", "missing or not a non-empty string");
        return v->get<std::string>();
    }
    std::string String(const char* key, std::string fallback = {}) const {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_string()) Fail(key, "not a string");
        return v->get<std::string>();
    }
    float Number(const char* key, float fallback, double lo = -1e9, double hi = 1e9) const {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_number()) Fail(key, "not a number");
        const double d = v->get<double>();
        // Checked as a double, before narrowing to float; both bounds are themselves allowed.
        if (!std::isfinite(d) || d < lo || d > hi) Fail(key, "out of range");
        return float(d);
    }
    int Int(const char* key, int fallback) const {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_number_integer()) Fail(key, "not an integer");
        const int64_t n = v->get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            Fail(key, "out of range");
        return int(n);
    }
    // The objects of an array field (none when it is left out), at most `max`.
    std::vector<Node> Items(const char* key, size_t max) const {
        std::vector<Node> items;
        const json* v = Get(key);
        if (!v) return items;
        if (!v->is_array()) Fail(key, "not an array");
        // Tested before the first Node is built, so an oversized list is refused without copying a
        // place string for each item.
        if (v->size() > max) Fail(key, "more than " + std::to_string(max) + " items");
        for (size_t i = 0; i < v->size(); ++i) {
            const std::string at = where_ + (where_.empty() ? "" : ".") + key + "[" + std::to_string(i) + "]";
            if (!(*v)[i].is_object()) throw Fault{at + ": not an object"};
            items.emplace_back((*v)[i], at);
        }
        return items;
    }
    const std::string& where() const { return where_; }

private:
    const json& object_;
    std::string where_;
};

// Names of one list to their places; a name used twice is a fault.
using Index = std::map<std::string, int, std::less<>>;
// The place stored is the index's size before the insertion: 0 for the first name, 1 for the next.
// It matches the record's position in its output vector only while each Add is paired with one
// push_back.
void Add(Index& index, const Node& node, const std::string& name) {
    if (!index.emplace(name, int(index.size())).second) node.Fail("name", "\"" + name + "\" is used twice");
}

SkeletonRecords ReadRecords(const Node& root) {
    SkeletonRecords out;
    Index bones, skins, events, animations;
    for (const Node& b : root.Items("bones", SkeletonDataReader::kMaxBones)) {
        SkeletonBoneData bone;
        bone.name = b.Name();
        // Looked up before the bone itself is added, so a bone naming itself as parent is refused
        // like one naming a later bone. An absent or empty parent leaves -1.
        if (const std::string parent = b.String("parent"); !parent.empty()) {
            auto it = bones.find(parent);
            if (it == bones.end()) b.Fail("parent", "\"" + parent + "\" is not an earlier bone");
            bone.parent = it->second;
        }
        Add(bones, b, bone.name);
        bone.x = b.Number("x", 0);
        bone.y = b.Number("y", 0);
        bone.rotation = b.Number("rotation", 0);
        bone.scaleX = b.Number("scaleX", 1);
        bone.scaleY = b.Number("scaleY", 1);
        out.bones.push_back(std::move(bone));
    }
    for (const Node& s : root.Items("skins", SkeletonDataReader::kMaxSkins)) {
        SkeletonSkinData skin{s.Name()};
        Add(skins, s, skin.name);
        out.skins.push_back(std::move(skin));
    }
    for (const Node& e : root.Items("events", SkeletonDataReader::kMaxEvents)) {
        SkeletonEventData event;
        event.name = e.Name();
        Add(events, e, event.name);
        event.intValue = e.Int("int", 0);
        event.floatValue = e.Number("float", 0);
        event.stringValue = e.String("string");
        out.events.push_back(std::move(event));
    }
    for (const Node& a : root.Items("animations", SkeletonDataReader::kMaxAnimations)) {
        SkeletonAnimationData animation;
        animation.name = a.Name();
        Add(animations, a, animation.name);
        animation.duration = a.Number("duration", 0, 0, SkeletonDataReader::kMaxDuration);
        for (const Node& k : a.Items("events", SkeletonDataReader::kMaxKeys)) {
            SkeletonEventKey key;
            key.time = k.Number("time", 0, 0, SkeletonDataReader::kMaxDuration);
            // A key exactly at the end is allowed. An animation that gives no duration has 0, so
            // only keys at time 0 fit it.
            if (key.time > animation.duration) k.Fail("time", "past the animation's end");
            const std::string name = k.Name();
            auto it = events.find(name);
            if (it == events.end()) k.Fail("name", "\"" + name + "\" is not a declared event");
            key.event = it->second;
            // The declared event supplies what the key leaves out: with "hit" declared as int 0
            // and float 0, a key that gives only int 3 ends up with 3 and 0.
            const SkeletonEventData& declared = out.events[size_t(it->second)];
            key.intValue = k.Int("int", declared.intValue);
            key.floatValue = k.Number("float", declared.floatValue);
            key.stringValue = k.String("string", declared.stringValue);
            animation.events.push_back(std::move(key));
        }
        // A plain sort could swap keys of equal time; here keys listed at 0.5, 0.2, 0.5 become
        // 0.2, then the first 0.5, then the second.
        std::stable_sort(
            animation.events.begin(), animation.events.end(),
            [](const SkeletonEventKey& l, const SkeletonEventKey& r) { return l.time < r.time; });
        out.animations.push_back(std::move(animation));
    }
    return out;
}

}  // namespace

std::optional<SkeletonRecords> SkeletonDataReader::Read(std::span<const uint8_t> bytes, std::string& error) {
    // With exceptions off, malformed text yields a discarded value instead of a throw.
    const json j = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        error = "skeleton data is not a JSON object";
        return std::nullopt;
    }
    try {
        // The nodes refer to j, which lives until this function returns; the records hold copies
        // and point to nothing in it.
        return ReadRecords(Node(j, ""));
    } catch (const Fault& fault) {
        error = "skeleton data " + fault.why;
        return std::nullopt;
    }
}

}  // namespace Engine
