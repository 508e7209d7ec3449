/*
 * Turns team data into placed roles and queues them for the battle, along with recorded casts and
 * round intervals. Both team calls go through BuildTeam, which builds and places everything before
 * the record is touched. The interval getters consume their queues and remember the last value
 * handed out.
 */
#include "battle/BattleDataInfo.h"

#include <string>
#include <utility>

#include "battle/BattleError.h"

#include "battle/roles/GhostRole.h"
#include "battle/roles/HeroRole.h"

namespace Corvane {

BattleDataInfo::TeamMap BattleDataInfo::BuildTeam(const TeamData& data, CampType camp, bool formation) {
    // Every role is built first, in order (building logs and may change the role's id); only then
    // is anything placed, so a duplicate slot leaves the record as it was.
    std::vector<Role> roles;
    roles.reserve(data.Roles.size());
    for (const RoleBaseData& role : data.Roles) {
        roles.push_back(HeroRole::Create(camp, role));
    }
    TeamMap team;
    std::vector<std::pair<int32_t, Role>> placed;
    for (const Role& role : roles) {
        for (int32_t slot = 0; slot < TeamData::SlotCount; ++slot) {
            // The first slot holding the role's id wins and the break ends the search, so a role
            // is placed once even if its id stands in two slots. Two roles sharing an id both
            // reach the same slot, which raises the error below.
            if (data.Positions[static_cast<std::size_t>(slot)] != role->Id) continue;
            if (team.ContainsKey(slot) || (formation && chapterFormation.ContainsKey(slot))) {
                throw BattleError("duplicate key in team: slot " + std::to_string(slot) + " (role id " +
                                  std::to_string(role->Id) + ")");
            }
            team.Add(slot, role);
            placed.emplace_back(slot, role);
            break;
        }
    }
    // Written only after every role has found its slot, so an error above leaves the formation
    // untouched.
    if (formation) {
        for (const auto& [slot, role] : placed) chapterFormation.Add(slot, role->Id);
    }
    return team;
}

void BattleDataInfo::AddAtkTeam(const TeamData& data) {
    // The first team is not a substitute team. isSetFormation is set only after BuildTeam returns,
    // so a first team that was refused can be added again and still record the formation.
    const bool hadTeam = !players.empty();
    TeamMap team = BuildTeam(data, CampType::Atk, !isSetFormation);
    if (hadTeam) {
        for (const auto& entry : team) atkSubs.push_back(entry.value);
    }
    isSetFormation = true;
    players.push_back(std::move(team));
}

void BattleDataInfo::AddDefTeam(const TeamData& data) {
    playersDef.push_back(BuildTeam(data, CampType::Def, false));
}

void BattleDataInfo::AddNeutral(const RoleBaseData& data) {
    neutrals.push_back(GhostRole::Create(data));
}

void BattleDataInfo::CheckAttrRows() const {
    for (const auto& [name, map] : {std::pair{"addAttr", &addAttr}, std::pair{"addDefAttr", &addDefAttr}}) {
        for (const auto& entry : *map) {
            for (std::size_t i = 0; i < entry.value.size(); ++i) {
                const int32_t id = entry.value[i][0];
                if (id >= 0 && id < ConstDefine::AttrCount) continue;
                throw BattleError(std::string("battle record: ") + name + " use " + std::to_string(entry.key) +
                                  " row " + std::to_string(i) + ": attribute index out of range 0..31: " +
                                  std::to_string(id));
            }
        }
    }
}

void BattleDataInfo::AddOperationInfo(int64_t heroUid, int32_t time) {
    // The flag marks time as a raw fixed-point value in thousandths: 1500 is 1.5 seconds.
    operationInfos.push_back(OperationInfo{heroUid, LFloat(true, time)});
}

void BattleDataInfo::SetRoundInterval(const std::vector<int32_t>& value) {
    roundInterval.insert(roundInterval.end(), value.begin(), value.end());
}

int32_t BattleDataInfo::GetRoundInterval() {
    if (roundInterval.empty()) return defaultInterval;
    // With 5 and 3 queued, the calls return 5, 3, 3 and so on.
    defaultInterval = roundInterval.front();
    roundInterval.pop_front();
    return defaultInterval;
}

void BattleDataInfo::SetRoundTeamInterval(const std::vector<std::vector<int32_t>>& value) {
    roundTeamInterval.insert(roundTeamInterval.end(), value.begin(), value.end());
}

const std::vector<int32_t>* BattleDataInfo::GetRoundTeamInterval() {
    if (!roundTeamInterval.empty()) {
        // Moved into the member before the pop destroys the element, since the caller receives a
        // pointer to it.
        defaultTeamInterval = std::move(roundTeamInterval.front());
        roundTeamInterval.pop_front();
    }
    return defaultTeamInterval ? &*defaultTeamInterval : nullptr;
}

}  // namespace Corvane
