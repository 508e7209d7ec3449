#pragma once
// A small skeleton for the animation tests: three bones (the middle one turned a quarter), two
// skins, and animations with key events: "Attack" (0.5 s, keys "sound" at 0 and "hit" at 0.25),
// "Idle" (1 s, no keys), "Move" (2 s, key "step" at 1) and "Blink" (0 s, key "sound" at 0).
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "engine/assets/SkeletonDataAsset.h"

namespace AnimTests {

inline const char* kHero = R"({
  "bones": [{"name": "root"},
            {"name": "hip", "parent": "root", "y": 10, "rotation": 90},
            {"name": "Weapon10", "parent": "hip", "x": 5, "scaleX": 2}],
  "skins": [{"name": "default"}, {"name": "skin_weapon_2"}],
  "events": [{"name": "hit", "int": 1}, {"name": "sound", "string": "swing"}, {"name": "step"}],
  "animations": [
    {"name": "Attack", "duration": 0.5,
     "events": [{"time": 0.25, "name": "hit", "int": 7}, {"time": 0, "name": "sound"}]},
    {"name": "Idle", "duration": 1},
    {"name": "Move", "duration": 2, "events": [{"time": 1, "name": "step"}]},
    {"name": "Blink", "duration": 0, "events": [{"time": 0, "name": "sound"}]}
  ]})";

inline std::shared_ptr<Engine::SkeletonDataAsset> Read(const std::string& text, const char* name = "hero") {
    std::string error;
    auto records = Engine::SkeletonDataReader::Read(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    EXPECT_TRUE(records) << error;
    return records ? std::make_shared<Engine::SkeletonDataAsset>(name, std::move(*records)) : nullptr;
}

inline std::shared_ptr<Engine::SkeletonDataAsset> Hero() { return Read(kHero); }

}  // namespace AnimTests
