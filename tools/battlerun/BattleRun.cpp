/*
 * Turns a JSON record into battle set-up data, steps the battle it describes frame by frame until
 * its result callback fires, and collects the result, digests and log errors in an Outcome. Play
 * wraps each run in two scoped guards, one fixing the clocks and one routing this thread's log
 * errors into the Outcome. Both guards count their users under a mutex, because PlayAll runs plays
 * on several threads while the clocks and the log sink belong to the whole process. The config
 * tables must be loaded through LoadConfig before a battle is played.
 */
#include "BattleRun.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "battle/BattleBinding.h"
#include "battle/BattleDataInfo.h"
#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/TimerMgr.h"
#include "battle/roles/GhostRole.h"
#include "battle/roles/HeroRole.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/BattleHash.h"
#include "battle/rules/BattleRules.h"
#include "battle/skills/BattleEffectInfo.h"
#include "framework/config/ConfigMap.h"
#include "framework/config/ConfigTextSource.h"
#include "framework/core/EventManager.h"
#include "framework/core/LDebug.h"

namespace Corvane::BattleRun {

namespace {

using Json = nlohmann::json;

// Serves config text from one folder. The bundle name is ignored; the asset name alone picks the
// file.
class FolderSource : public ConfigTextSource {
public:
    explicit FolderSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::string> LoadText(std::string_view, std::string_view asset) override {
        // Only plain file names are read: a name with a folder part is refused.
        const std::filesystem::path name(asset);
        if (name.has_parent_path() || name.empty()) return std::nullopt;
        std::ifstream in(folder_ / name, std::ios::binary);
        // A file that cannot be opened counts as a table without rows, whereas nullopt above is a
        // refusal of the name itself.
        if (!in) return std::string("{\n}\n");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Nothing to release: LoadText has read the whole file and closed it by the time it returns.
    void ReleaseBundle(std::string_view) override {}

private:
    std::filesystem::path folder_;
};

// Whole numbers of the record, range-checked: a value of another type or out of range is refused
// (a float or a wide number never reaches a narrowing conversion).
template <class T>
T Whole(const Json& v, const char* what) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            // The parser stores non-negative numbers as unsigned, so they are compared as
            // uint64_t. For int32_t, 2147483647 passes and 2147483648 falls through to the throw.
            const auto u = v.get<uint64_t>();
            if (u <= uint64_t(std::numeric_limits<T>::max())) return T(u);
        } else {
            const auto i = v.get<int64_t>();
            if (i >= int64_t(std::numeric_limits<T>::min()) && i <= int64_t(std::numeric_limits<T>::max())) return T(i);
        }
    }
    throw std::runtime_error(std::string("record: ") + what + " must be a whole number of " +
                             std::to_string(sizeof(T) * 8) + " bits");
}

template <class T>
T Field(const Json& j, const char* key, T fallback) {
    if (!j.is_object()) throw std::runtime_error(std::string("record: an object is needed for ") + key);
    auto it = j.find(key);
    return it == j.end() ? fallback : Whole<T>(*it, key);
}

template <class T>
T Required(const Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) throw std::runtime_error(std::string("record: ") + key + " is missing");
    return Whole<T>(j.at(key), key);
}

// The list under key; none when the key is not there.
const Json& List(const Json& j, const char* key) {
    // A shared empty array, so that a reference can be returned for an absent key too. Otherwise
    // the reference points into j, which must outlive its use.
    static const Json kNone = Json::array();
    if (!j.is_object()) throw std::runtime_error(std::string("record: an object is needed for ") + key);
    auto it = j.find(key);
    if (it == j.end()) return kNone;
    if (!it->is_array()) throw std::runtime_error(std::string("record: ") + key + " must be a list");
    return *it;
}

RoleBaseData RoleData(const Json& j) {
    RoleBaseData data;
    data.heroId = Required<int64_t>(j, "heroId");
    data.heroUnid = Required<int32_t>(j, "heroUnid");
    data.HGradeInt = Field<int32_t>(j, "lv", 1);
    data.HGradeClass = Field<int32_t>(j, "quality", 0);
    // Built from the level just read, so it has to follow the HGradeInt line.
    data.RoleAttrType = {data.HGradeInt};
    return data;
}

// Builds one side's team from its list of roles. The slot is checked before the role is created,
// so a bad slot stops the record with a message naming it.
BattleDataInfo::TeamMap TeamOf(const Json& team, CampType camp) {
    BattleDataInfo::TeamMap map;
    if (!team.is_array()) throw std::runtime_error("record: a team must be a list");
    for (const Json& r : team) {
        const int32_t slot = Required<int32_t>(r, "slot");
        if (slot < 0 || slot > 5)
            throw std::runtime_error("record: slot " + std::to_string(slot) + " is outside 0..5");
        map.Add(slot, HeroRole::Create(camp, RoleData(r)));
    }
    return map;
}

}  // namespace

// Scans the raw text once, without recursion, and throws at the first bracket beyond the limit: 64
// nested brackets pass, the 65th does not. It judges depth only; whether brackets match is left to
// the parser.
void CheckDepth(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string and brackets
                // after it are still taken as text.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxRecordDepth)
                throw std::runtime_error("record: nested deeper than " + std::to_string(kMaxRecordDepth) + " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// The depth check comes before the parse, so a text nested too deep is refused before a tree is
// built from it. Absent keys give 0 or an empty list, and keys that are not looked up here are
// ignored, so a misspelt key passes silently.
std::unique_ptr<BattleDataInfo> Record(const std::string& text) {
    CheckDepth(text);
    const Json j = Json::parse(text);
    auto info = std::make_unique<BattleDataInfo>();
    info->exeClass = Field<int32_t>(j, "exeClass", 0);
    info->randIntSeed = Field<int32_t>(j, "randIntSeed", 0);
    info->chapterId = Field<int32_t>(j, "chapterId", 0);
    info->chapterStay = Field<int32_t>(j, "chapterStay", 0);
    for (const Json& t : List(j, "players")) info->players.push_back(TeamOf(t, CampType::Atk));
    for (const Json& t : List(j, "playersDef")) info->playersDef.push_back(TeamOf(t, CampType::Def));
    for (const Json& r : List(j, "atkSubs")) info->atkSubs.push_back(HeroRole::Create(CampType::Atk, RoleData(r)));
    for (const Json& r : List(j, "neutrals")) info->neutrals.push_back(GhostRole::Create(RoleData(r)));
    // Rows of a fixed length of whole numbers.
    auto row = [](const Json& r, const char* key, std::size_t n) {
        if (!r.is_array() || r.size() != n)
            throw std::runtime_error(std::string("record: ") + key + " rows need " + std::to_string(n) + " values");
        std::vector<int64_t> values;
        for (const Json& v : r) values.push_back(Whole<int64_t>(v, key));
        return values;
    };
    // Wraps the value in Json again to reuse the range check of Whole. Rows are read as 64 bits
    // first because the first value of an operation is passed on at that width.
    auto i32 = [](int64_t v, const char* key) { return Whole<int32_t>(Json(v), key); };
    for (const char* key : {"addAttr", "addDefAttr"}) {
        const bool def = std::string_view(key) == "addDefAttr";
        for (const Json& r : List(j, key)) {
            const std::vector<int64_t> v = row(r, key, 4);
            const int32_t a = i32(v[0], key), k = i32(v[1], key), x = i32(v[2], key), u = i32(v[3], key);
            def ? info->AddDefAttr(a, k, x, u) : info->AddAttr(a, k, x, u);
        }
    }
    for (const Json& r : List(j, "addSkill")) {
        const std::vector<int64_t> v = row(r, "addSkill", 2);
        info->AddSkill(i32(v[0], "addSkill"), i32(v[1], "addSkill"));
    }
    for (const Json& r : List(j, "addDefSkill")) {
        const std::vector<int64_t> v = row(r, "addDefSkill", 2);
        info->AddDefSkill(i32(v[0], "addDefSkill"), i32(v[1], "addDefSkill"));
    }
    for (const Json& r : List(j, "addNeutralSkill")) info->AddNeutralSkill(Whole<int32_t>(r, "addNeutralSkill"));
    for (const Json& r : List(j, "operations")) {
        const std::vector<int64_t> v = row(r, "operations", 2);
        info->AddOperationInfo(v[0], i32(v[1], "operations"));
    }
    return info;
}

namespace {

// The battle log's error lines of one play: each play runs on one thread, and while any play runs
// the log's lines of a thread that plays go to that play (others go where they went before).
class LogErrors {
public:
    explicit LogErrors(std::vector<std::string>& errors) {
        std::lock_guard guard(Lock());
        // Only the first user installs the sink. A second installation would save this very sink
        // as the previous one, and a line from a thread that plays nothing would then call itself
        // without end.
        if (Users()++ == 0) {
            Previous() = BattleLog::SetSink([](BattleLog::Level level, const std::string& msg) {
                if (Current()) {
                    // Lines below Error from a playing thread are dropped here; they are not
                    // passed to the previous sink.
                    if (level == BattleLog::Level::Error) Current()->push_back(msg);
                } else if (Previous()) {
                    Previous()(level, msg);
                } else if (level == BattleLog::Level::Error) {
                    LDebug::LogError(msg);
                } else {
                    LDebug::Log(msg);
                }
            });
        }
        // Remembers the list of an enclosing capture on the same thread, so that nested captures
        // unwind in order.
        outer_ = Current();
        Current() = &errors;
    }
    static bool Note(const std::string& msg) {
        if (!Current()) return false;
        Current()->push_back(msg);
        return true;
    }
    // Must run on the thread that constructed the object, since Current is thread-local. The last
    // user hands the log back to the sink that was there before.
    ~LogErrors() {
        Current() = outer_;
        std::lock_guard guard(Lock());
        if (--Users() == 0) BattleLog::SetSink(std::move(Previous()));
    }
    LogErrors(const LogErrors&) = delete;
    LogErrors& operator=(const LogErrors&) = delete;

private:
    static std::vector<std::string>*& Current() {
        static thread_local std::vector<std::string>* errors = nullptr;
        return errors;
    }
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static int& Users() {
        static int users = 0;
        return users;
    }
    static BattleLog::Sink& Previous() {
        static BattleLog::Sink sink;
        return sink;
    }
    std::vector<std::string>* outer_ = nullptr;
};

// Fills the caller's outcome as it goes, so that errors logged before a throw are still there for
// Play to read. The callbacks hold references to the locals here and to outcome, so the battle
// must not run after this returns.
Outcome PlayLogged(const std::string& recordJson, bool keepFrameHashes, int64_t maxFrames, bool shown,
                   Outcome& outcome) {
    std::shared_ptr<BattleDataInfo> info = Record(recordJson);
    bool done = false;
    const BattleRules rules;
    std::shared_ptr<GameCtrl> game;
    // Takes game by reference because the callback is made before Create has returned. Were it
    // called during Create, game would still be null and hash would stay 0.
    auto onResult = [&](const BattleResult& result) {
        done = true;
        outcome.result = result;
        if (const BattleCtrl* battle = BattleCtrl::Of(game.get()))
            outcome.rowsJson = BattleCtrl::ResultJson(battle->ResultRows());
        if (game) outcome.hash = BattleHash::Of(*game);
    };
    game = GameCtrl::Create(info, onResult, shown, rules);
    if (BattleCtrl* battle = BattleCtrl::Of(game.get()); battle && keepFrameHashes) {
        battle->drawTrace = [&outcome](int32_t value, const char* step) {
            outcome.draws.push_back(Outcome::Draw{value, step});
        };
    }
    // This battle is stepped here and nowhere else: taken off the process's list, it is never
    // stepped by another driver, nor are other battles stepped by this one.
    const std::shared_ptr<TimerCtrl> timer = game->Timer;
    if (!TimerMgr::UnRegist(timer.get()))
        throw std::runtime_error("the battle could not be taken off the list: a headless run steps the battles");
    // Runs until the callback sets done or the frame limit is reached. A limit of 0 steps nothing
    // and ends in the throw below.
    while (!done && outcome.frames < maxFrames) {
        timer->Update(TimerMgr::frameTime);
        if (shown) EventManager::DispatchPending();
        ++outcome.frames;
        // The frame that brings the result adds no entry, as its digest is in hash: a result on
        // frame 120 gives frames 120 and 119 frame hashes.
        if (keepFrameHashes && !done) outcome.frameHashes.push_back(BattleHash::Of(*game));
    }
    game->Dispose();
    if (!done) throw std::runtime_error("battle gave no result in " + std::to_string(maxFrames) + " frames");
    return outcome;
}

}  // namespace

namespace {

// The clocks in force before the first FixedClocks, with the count of those alive. The mutex
// guards all three.
struct SavedClocks {
    std::mutex lock;
    int users = 0;
    BattleCtrl::Clock battle;
    BattleEffectInfo::Clock records;
};

SavedClocks& Saved() {
    static SavedClocks saved;
    return saved;
}

}  // namespace

FixedClocks::FixedClocks() {
    SavedClocks& s = Saved();
    std::lock_guard guard(s.lock);
    // Later users only raise the count; saving again would store the fixed clock as the one to
    // restore. With four plays at once the count reaches 4 and the clocks are swapped once.
    if (s.users++ > 0) return;
    s.battle = BattleCtrl::SetClock([] { return kStart; });
    s.records = BattleEffectInfo::SetClock([] { return kStart; });
}

FixedClocks::~FixedClocks() {
    SavedClocks& s = Saved();
    std::lock_guard guard(s.lock);
    if (--s.users > 0) return;
    BattleCtrl::SetClock(std::move(s.battle));
    BattleEffectInfo::SetClock(std::move(s.records));
}

// The tables are filled first, since the battle constants are taken from one of them.
void LoadConfig(const std::filesystem::path& folder) {
    BattleBinding::Bind();
    FolderSource source(folder);
    ConfigMap* tables = ConfigMap::Instance();
    if (!tables) throw std::runtime_error("config tables not available");
    const ConfigStatus status = tables->InitializeConfData(source);
    if (!status) throw std::runtime_error("config: " + status.message);
    BattleMgr::Initialise(tables->discreteDataConfigMap);
}

Outcome Play(const std::string& recordJson, bool keepFrameHashes, int64_t maxFrames, bool shown) {
    // The order of these three matters: capture refers to outcome.errors, so it must be declared
    // after outcome in order to be destroyed before it.
    const FixedClocks clocks;
    Outcome outcome;
    const LogErrors capture(outcome.errors);
    try {
        return PlayLogged(recordJson, keepFrameHashes, maxFrames, shown, outcome);
    } catch (const std::exception& e) {
        // What the log said first is the cause; the failure it led to follows.
        if (outcome.errors.empty()) throw;
        throw std::runtime_error(outcome.errors.front() + " (then: " + e.what() + ")");
    }
}

bool NoteError(const std::string& line) { return LogErrors::Note(line); }

// Workers take the next unplayed index from a shared counter, so a long battle does not hold up
// the others. Each writes only the element of its own index in a vector sized beforehand, which
// needs no lock and keeps the order of the records.
std::vector<Outcome> PlayAll(const std::vector<std::string>& records, int jobs, bool keepFrameHashes) {
    std::vector<Outcome> outcomes(records.size());
    // Raised to 1 before the cast, as a negative count would turn into a huge unsigned one. With 8
    // jobs and 3 records 3 threads start; with no records one starts and ends at once.
    const std::size_t threads = std::clamp<std::size_t>(std::size_t(std::max(jobs, 1)), 1, std::max<std::size_t>(records.size(), 1));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < records.size(); i = next++) {
            try {
                outcomes[i] = Play(records[i], keepFrameHashes);
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the process, so it is kept as
                // text. Play's own Outcome is lost with the throw, so this element holds the
                // failure and otherwise defaults.
                outcomes[i].failure = e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    return outcomes;
}

std::string Report(const Outcome& outcome) {
    std::string result = "[";
    for (std::size_t i = 0; i < outcome.result.size(); ++i)
        result += std::string(i ? "," : "") + (outcome.result[i] ? "true" : "false");
    // Sixteen digits and the terminating zero. The digest is padded with zeros, so 0x2a prints as
    // 000000000000002a.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(outcome.hash));
    return result + "]\n" + outcome.rowsJson + "\n" + hash + "\n";
}

}  // namespace Corvane::BattleRun
