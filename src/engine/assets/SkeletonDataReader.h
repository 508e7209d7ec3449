#pragma once
// The records of a skeletal-animation data entry and their reader. The entry is a JSON object:
//
//   {"bones":      [{"name": "root"}, {"name": "Weapon10", "parent": "root", "x": 12, "y": 40,
//                    "rotation": 0, "scaleX": 1, "scaleY": 1}],
//    "skins":      [{"name": "default"}, {"name": "skin_weapon_2"}],
//    "events":     [{"name": "hit", "int": 0, "float": 0, "string": ""}],
//    "animations": [{"name": "Idle", "duration": 1.5,
//                    "events": [{"time": 0.5, "name": "hit", "int": 3}]}]}
//
// Every list may be left out. A bone's parent is an earlier bone (so the tree has no cycle and
// needs no recursion); names are unique within their part; a key's time lies within its
// animation and names a declared event, whose values it may override. Keys are kept in time
// order (keys of one time in file order). The reader is a function from outside bytes to records
// or an error that names the fault; counts are bounded.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

struct SkeletonBoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone; -1 for a root
    float x = 0;      // set-up position relative to the parent
    float y = 0;
    float rotation = 0;  // degrees
    float scaleX = 1;
    float scaleY = 1;
};

struct SkeletonSkinData {
    std::string name;
};

struct SkeletonEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// A key event of an animation: its time and the values it fires with.
struct SkeletonEventKey {
    float time = 0;  // seconds from the animation's start
    int event = 0;   // index into the declared events
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;                    // seconds
    std::vector<SkeletonEventKey> events;  // in time order
};

struct SkeletonRecords {
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSkinData> skins;
    std::vector<SkeletonEventData> events;
    std::vector<SkeletonAnimationData> animations;
};

class SkeletonDataReader {
public:
    static constexpr size_t kMaxBones = 4096;
    static constexpr size_t kMaxSkins = 1024;
    static constexpr size_t kMaxEvents = 4096;
    static constexpr size_t kMaxAnimations = 4096;
    static constexpr size_t kMaxKeys = 65536;      // key events of one animation
    static constexpr double kMaxDuration = 86400;  // seconds

    // Nothing and `error` set when the bytes are not a well-formed entry.
    static std::optional<SkeletonRecords> Read(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace Engine
