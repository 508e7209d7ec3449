#include "BattleRun.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "battle/BattleDataInfo.h"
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

namespace Corvane::BattleRun {

namespace {

using Json = nlohmann::json;

class FolderSource : public ConfigTextSource {
public:
    explicit FolderSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::string> LoadText(std::string_view, std::string_view asset) override {
        // Only plain file names are read: a name with a folder part is refused.
        const std::filesystem::path name(asset);
        if (name.has_parent_path() || name.empty()) return std::nullopt;
        std::ifstream in(folder_ / name, std::ios::binary);
        if (!in) return std::string("{\n}\n");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void ReleaseBundle(std::string_view) override {}

private:
    std::filesystem::path folder_;
};

RoleBaseData RoleData(const Json& j) {
    RoleBaseData data;
    data.heroId = j.at("heroId").get<int64_t>();
    data.heroUnid = j.at("heroUnid").get<int32_t>();
    data.HGradeInt = j.value("lv", 1);
    data.HGradeClass = j.value("quality", 0);
    data.RoleAttrType = {data.HGradeInt};
    return data;
}

BattleDataInfo::TeamMap TeamOf(const Json& team, CampType camp) {
    BattleDataInfo::TeamMap map;
    for (const Json& r : team) {
        const int32_t slot = r.at("slot").get<int32_t>();
        if (slot < 0 || slot > 5)
            throw std::runtime_error("record: slot " + std::to_string(slot) + " is outside 0..5");
        map.Add(slot, HeroRole::Create(camp, RoleData(r)));
    }
    return map;
}

}  // namespace

std::unique_ptr<BattleDataInfo> Record(const std::string& text) {
    const Json j = Json::parse(text);
    auto info = std::make_unique<BattleDataInfo>();
    info->exeClass = j.value("exeClass", 0);
    info->randIntSeed = j.value("randIntSeed", 0);
    info->chapterId = j.value("chapterId", 0);
    info->chapterStay = j.value("chapterStay", 0);
    for (const Json& t : j.value("players", Json::array())) info->players.push_back(TeamOf(t, CampType::Atk));
    for (const Json& t : j.value("playersDef", Json::array()))
        info->playersDef.push_back(TeamOf(t, CampType::Def));
    for (const Json& r : j.value("atkSubs", Json::array()))
        info->atkSubs.push_back(HeroRole::Create(CampType::Atk, RoleData(r)));
    for (const Json& r : j.value("neutrals", Json::array()))
        info->neutrals.push_back(GhostRole::Create(RoleData(r)));
    auto rows = [&](const char* key, auto add) {
        for (const Json& r : j.value(key, Json::array())) {
            if (!r.is_array() || r.size() != 4)
                throw std::runtime_error(std::string("record: ") + key + " rows need 4 values");
            add(r[0].get<int32_t>(), r[1].get<int32_t>(), r[2].get<int32_t>(), r[3].get<int32_t>());
        }
    };
    rows("addAttr", [&](int32_t a, int32_t k, int32_t v, int32_t u) { info->AddAttr(a, k, v, u); });
    rows("addDefAttr", [&](int32_t a, int32_t k, int32_t v, int32_t u) { info->AddDefAttr(a, k, v, u); });
    for (const Json& r : j.value("addSkill", Json::array()))
        info->AddSkill(r.at(0).get<int32_t>(), r.at(1).get<int32_t>());
    for (const Json& r : j.value("addDefSkill", Json::array()))
        info->AddDefSkill(r.at(0).get<int32_t>(), r.at(1).get<int32_t>());
    for (const Json& r : j.value("addNeutralSkill", Json::array())) info->AddNeutralSkill(r.get<int32_t>());
    for (const Json& r : j.value("operations", Json::array()))
        info->AddOperationInfo(r.at(0).get<int64_t>(), r.at(1).get<int32_t>());
    return info;
}

namespace {

// Ids the battle draws from the wall clock (temporary roles, hit records) start from a fixed
// moment while a record plays, so that two runs of it match; the clocks are restored after.
class FixedClocks {
public:
    static constexpr int64_t kStart = 1700000000000;
    FixedClocks()
        : battle_(BattleCtrl::SetClock([] { return kStart; })),
          records_(BattleEffectInfo::SetClock([] { return kStart; })) {}
    ~FixedClocks() {
        BattleCtrl::SetClock(std::move(battle_));
        BattleEffectInfo::SetClock(std::move(records_));
    }
    FixedClocks(const FixedClocks&) = delete;
    FixedClocks& operator=(const FixedClocks&) = delete;

private:
    BattleCtrl::Clock battle_;
    BattleEffectInfo::Clock records_;
};

}  // namespace

void LoadConfig(const std::filesystem::path& folder) {
    FolderSource source(folder);
    ConfigMap* tables = ConfigMap::Instance();
    if (!tables) throw std::runtime_error("config tables not available");
    const ConfigStatus status = tables->InitializeConfData(source);
    if (!status) throw std::runtime_error("config: " + status.message);
    BattleMgr::Initialise(tables->discreteDataConfigMap);
}

Outcome Play(const std::string& recordJson, bool keepFrameHashes, int64_t maxFrames, bool shown) {
    std::unique_ptr<BattleDataInfo> info = Record(recordJson);
    const FixedClocks clocks;
    Outcome outcome;
    bool done = false;
    const BattleRules rules;
    std::shared_ptr<GameCtrl> game;
    auto onResult = [&](const BattleResult& result) {
        done = true;
        outcome.result = result;
        if (const BattleCtrl* battle = BattleCtrl::Of(game.get()))
            outcome.rowsJson = BattleCtrl::ResultJson(battle->ResultRows());
        if (game) outcome.hash = BattleHash::Of(*game);
    };
    game = GameCtrl::Create(*info, onResult, shown, rules);
    while (!done && outcome.frames < maxFrames) {
        TimerMgr::Update();
        if (shown) EventManager::DispatchPending();
        ++outcome.frames;
        if (keepFrameHashes && !done) outcome.frameHashes.push_back(BattleHash::Of(*game));
    }
    game->Dispose();
    TimerMgr::Clear();
    if (!done) throw std::runtime_error("battle gave no result in " + std::to_string(maxFrames) + " frames");
    return outcome;
}

std::string Report(const Outcome& outcome) {
    std::string result = "[";
    for (std::size_t i = 0; i < outcome.result.size(); ++i)
        result += std::string(i ? "," : "") + (outcome.result[i] ? "true" : "false");
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(outcome.hash));
    return result + "]\n" + outcome.rowsJson + "\n" + hash + "\n";
}

}  // namespace Corvane::BattleRun
