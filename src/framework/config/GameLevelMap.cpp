/*
 * Maps the JSON members of a level row to its fields and finds the levels of a chapter.
 */
#include "framework/config/GameLevelMap.h"

namespace Corvane {

const ConfigFieldList<GameLevelConfig>& GameLevelConfig::Fields() {
    static const ConfigFieldList<GameLevelConfig> fields = {
        {"id", &GameLevelConfig::id},
        {"chapter", &GameLevelConfig::chapter},
        {"node", &GameLevelConfig::node},
        {"node_name", &GameLevelConfig::node_name},
        {"name", &GameLevelConfig::name},
        {"scene", &GameLevelConfig::scene},
        {"scene_onhook", &GameLevelConfig::scene_onhook},
        {"level_energy", &GameLevelConfig::level_energy},
        {"level_energy2", &GameLevelConfig::level_energy2},
    };
    return fields;
}

const GameLevelMap::LevelList* GameLevelMap::GetChapterList(int32_t chapter) const {
    // Returns a pointer into the map, not a copy, so it must not be used once that entry is
    // removed; an unknown chapter gives null.
    const auto it = chapterList.find(chapter);
    return it == chapterList.end() ? nullptr : &it->second;
}

}  // namespace Corvane
