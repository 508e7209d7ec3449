#pragma once
// Battle modes ("mapmodule.conf"), parsed whole and keyed by battle type. Also fills
// ConstDefine::BattleTypeTeamCount.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/WholeFileConfig.h"

namespace Corvane {

// Row of "mapmodule.conf": one battle mode; the key is id, the battle type.
struct MapModelConfig {
    int32_t id = 0;  // battle type
    int32_t type = 0;
    int32_t num_team = 0;           // number of teams
    int32_t time_battle = 0;        // battle clock in seconds
    std::string file_map;           // not read
    int32_t refresh_role = 0;       // not read
    int32_t refresh_mon = 0;        // not read
    IntArray condition_settlement;  // settlement conditions
    int32_t fun_settlement = 0;     // settlement continuation
    int32_t fightall = 0;           // fight every team
    IntArray role_spe;              // special role config ids
    IntArray role_spe_skill;        // not read
    int32_t skill2_cast = 0;        // not read
    int32_t quit_button = 0;        // 0: the battle is only played
    std::string scene_fun;          // formation scene function
    std::string location;           // formation locations
    int32_t refresh_squad = 0;      // squad refresh rule between rounds
    int32_t timetable = 0;          // 1: timed waves
    int32_t time_span = 0;          // settlement check interval
    IntArray link_Target;           // target role config ids of damage settlement
    int32_t take_damage = 0;        // damage threshold of damage settlement
    IntArray addition_buff;         // extra attributes of the mode
    IntArray time;
    IntArray2 small_time;        // round timings
    int32_t reset_location = 0;  // positions reset between rounds
    int32_t support_type = 0;    // 2: free slots refilled from substitutes

    static const ConfigFieldList<MapModelConfig>& Fields();
};

class MapMapModelConfigMap : public WholeFileConfig<MapModelConfig> {
public:
    // The mode of battle `type`; nothing and the error line "no map type:" + type when none.
    std::shared_ptr<const MapModelConfig> GetMapModelConfig(int32_t type) const;
    // Also clears ConstDefine::BattleTypeTeamCount, which only this table fills.
    void Dispose() override;

protected:
    ConfigStatus Add(std::string_view name, MapModelConfig&& row, std::size_t line) override;
};

}  // namespace Corvane
