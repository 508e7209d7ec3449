#pragma once
// The demo's stage battle as the client tests see it: its end as a run of the program announces
// it, and the same battle played headless by battlerun from its record
// (content/demo/battles/stage.json) over a set of config tables, to compare the two.
#include <any>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "BattleRun.h"
#include "battle/GameCtrl.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/BattleHash.h"
#include "battle_view/BattleManager.h"
#include "framework/core/EventManager.h"

namespace Corvane::ClientTest {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo content's source folder.
inline std::filesystem::path ContentFolder() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content" / "demo";
}

// The config tables the demo package's "battle_config" bundle was packed from, and those of the
// hot update's changed "battle_config" (the same tables with the changed rows).
inline std::filesystem::path PackageTables() {
    return std::filesystem::path(CORVANE_DEMO_PACKAGE).parent_path() / "stage" / "bundles" / "battle_config";
}
inline std::filesystem::path PatchedTables() {
    return std::filesystem::path(CORVANE_DEMO_PACKAGE).parent_path() / "stage" / "patch" / "bundles" / "battle_config";
}

// The stage battle's end as the bus announces it: the result, the battle's digest and its result
// rows at that moment (the idle battle's ends are not the stage's). Hold a
// BattleRun::FixedClocks around the run so that the digest compares with battlerun's.
class StageOver {
public:
    StageOver() { EventManager::Regist(B_EventType::BATTLE_OVER, Handler()); }
    ~StageOver() { EventManager::UnRegist(B_EventType::BATTLE_OVER, Handler()); }
    StageOver(const StageOver&) = delete;
    StageOver& operator=(const StageOver&) = delete;
    std::optional<BattleResult> result;
    uint64_t hash = 0;
    std::string rowsJson;
    int ends = 0;

private:
    EventManager::Handler Handler() { return EventManager::Handler::Bind<&StageOver::On>(this); }
    void On(const std::any& payload) {
        BattleManager* battles = BattleManager::Instance();
        if (!battles || !battles->InDungeon || !battles->ctrl) return;
        ++ends;
        result = std::any_cast<BattleResult>(payload);
        hash = BattleHash::Of(*battles->ctrl);
        if (const BattleCtrl* battle = BattleCtrl::Of(battles->ctrl.get())) rowsJson = BattleCtrl::ResultJson(battle->ResultRows());
    }
};

// The stage battle's record played by battlerun over `tables`, shown as the client shows it.
inline BattleRun::Outcome PlayStageRecord(const std::filesystem::path& tables) {
    BattleRun::LoadConfig(tables);
    return BattleRun::Play(ReadFile(ContentFolder() / "battles" / "stage.json"), false, 100000, true);
}

}  // namespace Corvane::ClientTest
