#pragma once
// Writes a consistent set of the 24 config table files: every id a row names (models, skill
// groups, sub-skills, effects, passive actions, levels) has its row. Small sets serve the
// tests; large ones (thousands of skill and effect rows) the benchmarks.
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::ConfigGen {

struct Options {
    int32_t heroes = 8;        // rows of hero.conf; monster.conf gets as many
    int32_t levels = 10;       // attribute levels per role kind
    int32_t skillGroups = 12;  // rows of skill.conf; each casts two sub-skills
    int32_t effects = 24;      // rows of skilleffect.conf
    int32_t items = 6;         // rows of goods.conf, equip.conf, exclusive.conf, waraddition.conf
    uint32_t seed = 1;
};

// About 5 MB in all, for the benchmarks.
Options BenchOptions();

struct File {
    std::string name;  // "hero.conf" and so on
    std::string text;
};

// The 24 files in load order. Every file has the line layout: "{", one row per line, "}".
std::vector<File> Generate(const Options& options);

// Keys used by the generated set, for tests that look rows up.
inline constexpr int32_t kFirstHeroId = 10001;
inline constexpr int32_t kFirstMonsterId = 50001;
inline constexpr int32_t kFirstModelId = 1001;
inline constexpr int32_t kFirstSkillGroupId = 100001;
inline constexpr int32_t kFirstSubSkillId = 200001;
inline constexpr int32_t kFirstEffectId = 300001;
inline constexpr int32_t kFirstPassiveId = 400001;
inline constexpr int32_t kFirstItemId = 500001;
inline constexpr int32_t kFirstLevelId = 1101;
inline constexpr int32_t kBattleTypes = 4;  // battle types 1..4 in mapmodule.conf
inline constexpr int32_t kCamps = 5;        // camps 1..5
inline constexpr int32_t kQualities = 10;   // qualities 1..10 of both growth tables

}  // namespace Corvane::ConfigGen
