/*
 * Keeps the battle modes together with a second, shared table of team counts per battle type. Each
 * row added to this table also records its team count in ConstDefine, and disposing of the table
 * empties both. Any new path that adds or drops rows has to keep the two in step.
 */
#include "framework/config/MapMapModelConfigMap.h"

#include "framework/config/ConfigLog.h"
#include "framework/config/ConstDefine.h"

namespace Corvane {

const ConfigFieldList<MapModelConfig>& MapModelConfig::Fields() {
    static const ConfigFieldList<MapModelConfig> fields = {
        {"id", &MapModelConfig::id},
        {"type", &MapModelConfig::type},
        {"num_team", &MapModelConfig::num_team},
        {"time_battle", &MapModelConfig::time_battle},
        {"file_map", &MapModelConfig::file_map},
        {"refresh_role", &MapModelConfig::refresh_role},
        {"refresh_mon", &MapModelConfig::refresh_mon},
        {"condition_settlement", &MapModelConfig::condition_settlement},
        {"fun_settlement", &MapModelConfig::fun_settlement},
        {"fightall", &MapModelConfig::fightall},
        {"role_spe", &MapModelConfig::role_spe},
        {"role_spe_skill", &MapModelConfig::role_spe_skill},
        {"skill2_cast", &MapModelConfig::skill2_cast},
        {"quit_button", &MapModelConfig::quit_button},
        {"scene_fun", &MapModelConfig::scene_fun},
        {"location", &MapModelConfig::location},
        {"refresh_squad", &MapModelConfig::refresh_squad},
        {"timetable", &MapModelConfig::timetable},
        {"time_span", &MapModelConfig::time_span},
        {"link_Target", &MapModelConfig::link_Target},
        {"take_damage", &MapModelConfig::take_damage},
        {"addition_buff", &MapModelConfig::addition_buff},
        {"time", &MapModelConfig::time},
        {"small_time", &MapModelConfig::small_time},
        {"reset_location", &MapModelConfig::reset_location},
        {"support_type", &MapModelConfig::support_type},
    };
    return fields;
}

// The argument is matched against the row's id, the key used in Add, and not against the row's own
// type field.
std::shared_ptr<const MapModelConfig> MapMapModelConfigMap::GetMapModelConfig(int32_t type) const {
    return FindOrLog(type, ConfigLog::MissError, "no map type:");
}

void MapMapModelConfigMap::Dispose() {
    WholeFileConfig::Dispose();
    // The counts live outside this object, so the base class's Dispose call does not cover them.
    ConstDefine::BattleTypeTeamCount.clear();
}

ConfigStatus MapMapModelConfigMap::Add(std::string_view, MapModelConfig&& row, std::size_t line) {
    // Key and team count are copied out first, because the row is moved into the shared record
    // before the count is stored.
    const int32_t key = row.id;
    const int32_t teams = row.num_team;
    ConfigStatus status = Insert(key, std::make_shared<const MapModelConfig>(std::move(row)), line);
    // A row that Insert turns down leaves no team count behind; an accepted key overwrites any
    // count already held for it.
    if (status) ConstDefine::BattleTypeTeamCount.insert_or_assign(key, teams);
    return status;
}

}  // namespace Corvane
