#pragma once
// Plays one battle from a set-up record in JSON with the config tables of a folder, headless on
// the calling thread, and reports its result, the rows of the registry when the result came and
// the battle's digest at that moment (and after every frame, when asked).
//
// Record: {"exeClass", "randIntSeed", "chapterId", "chapterStay",
//   "players" / "playersDef": [team, ...], a team being [{"slot", "heroId", "heroUnid", "lv",
//   "quality"}, ...]; "atkSubs", "neutrals": [role, ...];
//   "addAttr" / "addDefAttr": [[attr, kind, value, use], ...]; "addSkill" / "addDefSkill":
//   [[group, use], ...]; "addNeutralSkill": [group, ...]; "operations": [[heroUid, time], ...]}.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleDataInfo.h"
#include "battle/GameCtrl.h"

namespace Corvane::BattleRun {

struct Outcome {
    BattleResult result;
    std::string rowsJson;  // the rows of the registry when the result came
    uint64_t hash = 0;     // the digest at that moment
    int64_t frames = 0;
    std::vector<uint64_t> frameHashes;  // after every frame, when asked
};

// The set-up record of the JSON text. Throws on a bad record.
std::unique_ptr<BattleDataInfo> Record(const std::string& recordJson);
// Loads the 24 tables from folder (a file that is not there loads as an empty table) and the
// battle constants. Throws std::runtime_error naming what failed.
void LoadConfig(const std::filesystem::path& folder);
// Plays the record to its result (at most maxFrames frames). Throws on a bad record. Shown, the
// battle raises its events for a view as a shown battle does, and the main thread's pending
// notifications are delivered after every frame.
Outcome Play(const std::string& recordJson, bool keepFrameHashes = false, int64_t maxFrames = 100000,
             bool shown = false);
// "result JSON\nrows JSON\nhash as 16 hex digits\n".
std::string Report(const Outcome& outcome);

}  // namespace Corvane::BattleRun
