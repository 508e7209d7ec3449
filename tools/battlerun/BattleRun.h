#pragma once
// Plays battles from set-up records in JSON with the config tables of a folder, headless, and
// reports each one's result, the rows of the registry when the result came and the battle's
// digest at that moment (and after every frame, when asked). A play steps only its own battle, on
// the calling thread, so several may run at once on threads of their own.
//
// Record: {"exeClass", "randIntSeed", "chapterId", "chapterStay",
//   "players" / "playersDef": [team, ...], a team being [{"slot", "heroId", "heroUnid", "lv",
//   "quality"}, ...]; "atkSubs", "neutrals": [role, ...];
//   "addAttr" / "addDefAttr": [[attr, kind, value, use], ...]; "addSkill" / "addDefSkill":
//   [[group, use], ...]; "addNeutralSkill": [group, ...]; "operations": [[heroUid, time], ...]},
//   nested at most kMaxRecordDepth levels.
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
    struct Draw {
        int32_t value;
        std::string step;  // the step that took it
        bool operator==(const Draw&) const = default;
    };
    std::vector<Draw> draws;  // every draw of the battle in order, when the frames are asked
    std::vector<std::string> errors;    // the battle log's error lines while it played
    std::string failure;                // PlayAll: why the record could not be played; empty when it was
};

inline constexpr int kMaxRecordDepth = 64;

// While one lives, the ids a battle draws from the wall clock (temporary roles, hit records)
// start from a fixed moment, so that two runs of a record match in every digest; the clocks are
// restored when the last one of the process ends (plays on several threads share one setting).
// Every Play holds one; hold one around a battle played another way to compare its digests.
class FixedClocks {
public:
    static constexpr int64_t kStart = 1700000000000;
    FixedClocks();
    ~FixedClocks();
    FixedClocks(const FixedClocks&) = delete;
    FixedClocks& operator=(const FixedClocks&) = delete;
};

// The set-up record of the JSON text. Throws on a bad record (also one nested too deep).
std::unique_ptr<BattleDataInfo> Record(const std::string& recordJson);
// Loads the 24 tables from folder (a file that is not there loads as an empty table) and the
// battle constants. Throws std::runtime_error naming what failed.
void LoadConfig(const std::filesystem::path& folder);
// Plays the record to its result (at most maxFrames frames). Throws on a bad record; when the
// battle log gave errors before the failure, the first of them leads the message (the cause).
// Shown, the battle raises its events for a view as a shown battle does, and the main thread's
// pending notifications are delivered after every frame (so play shown on the main thread only).
Outcome Play(const std::string& recordJson, bool keepFrameHashes = false, int64_t maxFrames = 100000,
             bool shown = false);
// Plays every record headless, each on a thread of its own, at most jobs at once; the outcomes
// in the order of the records, each as Play gives it (a failure in its failure field).
std::vector<Outcome> PlayAll(const std::vector<std::string>& records, int jobs, bool keepFrameHashes = false);
// Adds an error line of another log (the config tables') to the play running on this thread;
// false when none runs here.
bool NoteError(const std::string& line);
// "result JSON\nrows JSON\nhash as 16 hex digits\n".
std::string Report(const Outcome& outcome);

}  // namespace Corvane::BattleRun
