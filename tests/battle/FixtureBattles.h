#pragma once
// The fixture battles of tests/fixtures/battle and their config set, shared by the battle tests
// that play them through the battle tool's runner.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BattleRun.h"
#include "battle/BattleMgr.h"
#include "framework/config/ConfigMap.h"

namespace Corvane::FixtureBattles {

inline const std::filesystem::path kFolder =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "battle";

inline std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void LoadConfig() { BattleRun::LoadConfig(kFolder / "config"); }

// Leaves the process as it was before LoadConfig: the tables and the battle constants they set.
inline void DisposeConfig() {
    ConfigMap::Instance()->Dispose();
    BattleMgr::AttrLimit = {};
    BattleMgr::CommonSkill.clear();
    BattleMgr::AtkHeroSkill.clear();
    BattleMgr::DeadRisingPushInterval.clear();
    BattleMgr::RefreshCheckEffective.clear();
    BattleMgr::EffectLevel.clear();
}

}  // namespace Corvane::FixtureBattles
