#pragma once
// The config tables the skill, effect and item objects look their rows up in.
#include "battle/BattleError.h"
#include "framework/config/ConfigMap.h"

namespace Corvane {

inline ConfigMap& ConfigTables() {
    ConfigMap* tables = ConfigMap::Instance();
    if (!tables) throw BattleError("config tables not available");
    return *tables;
}

}  // namespace Corvane
