#pragma once
// Levels ("duplication.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "duplication.conf": one level.
struct GameLevelConfig {
    int32_t id = 0;  // level id
    int32_t chapter = 0;
    int32_t node = 0;
    std::string node_name;
    std::string name;
    std::string scene;          // formation scene asset
    std::string scene_onhook;   // idle-battle scene asset
    int32_t level_energy = 0;   // not read
    int32_t level_energy2 = 0;  // not read

    static const ConfigFieldList<GameLevelConfig>& Fields();
};

class GameLevelMap : public OnDemandConfig<GameLevelConfig> {
public:
    using LevelList = std::vector<std::shared_ptr<const GameLevelConfig>>;

    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const GameLevelConfig> GetLevelConfig(int32_t id) { return Lookup(id); }
    // The levels of a chapter: nothing fills this list, so every chapter answers nothing.
    const LevelList* GetChapterList(int32_t chapter) const;

private:
    std::unordered_map<int32_t, LevelList> chapterList;
};

}  // namespace Corvane
