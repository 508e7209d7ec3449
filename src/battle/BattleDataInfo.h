#pragma once
// The set-up record of one battle, filled by the scripts and consumed by the battle it is handed
// to: teams are dequeued round by round, substitutes leave atkSubs as they join, the interval
// queues are drained. A record serves one battle and is never reset.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "battle/CampType.h"
#include "battle/OperationInfo.h"
#include "battle/OrderedMap.h"
#include "battle/RoleBaseData.h"
#include "battle/TeamData.h"

namespace Corvane {

class HeroPlayer;

class BattleDataInfo {
public:
    using Role = std::shared_ptr<HeroPlayer>;
    // One placed team: slot 0..5 to role, walked in the order the roles were added.
    using TeamMap = OrderedMap<int32_t, Role>;
    using AttrEntries = std::vector<AttrEntry>;

    std::deque<TeamMap> players;                  // attacking teams, first round first
    std::deque<TeamMap> playersDef;               // defending teams (waves), first first
    std::vector<Role> atkSubs;                    // every role of the second and later attacking teams
    std::vector<Role> neutrals;                   // neutral roles; the position is the slot and scene point
    int32_t exeClass = 0;                         // battle type: id of the mode row
    int32_t randIntSeed = 0;                      // seed of the battle's random generator
    int32_t chapterId = 0;                        // taken only by chapter battles
    int32_t chapterStay = 0;                      // taken only by chapter battles
    OrderedMap<int32_t, AttrEntries> addAttr;     // use key to extra attribute rows of attackers
    OrderedMap<int32_t, AttrEntries> addDefAttr;  // the same for defenders
    OrderedMap<int32_t, std::vector<int32_t>> addSkill;       // use key to extra skill groups, attackers
    OrderedMap<int32_t, std::vector<int32_t>> addDefSkill;    // the same for defenders
    std::vector<int32_t> addNeutralSkill;                     // extra skill groups of every neutral
    std::vector<OperationInfo> operationInfos;                // recorded big-skill casts
    OrderedMap<int32_t, int64_t> chapterFormation;            // slot to hero id of the first attacking team
    bool isSetFormation = false;                              // the first attacking team was added
    std::deque<int32_t> roundInterval;                        // seconds before the later rounds
    int32_t defaultInterval = 2;                              // last interval handed out
    std::deque<std::vector<int32_t>> roundTeamInterval;       // per round, the delays of its waves
    std::optional<std::vector<int32_t>> defaultTeamInterval;  // last delay array handed out

    // Builds one attacking team of hero roles and enqueues it; roles whose id is in no slot are
    // left out. Two roles on one slot raise a duplicate-key error and leave the record unchanged.
    void AddAtkTeam(const TeamData& data);
    // The same for a defending team (no formation, no substitutes).
    void AddDefTeam(const TeamData& data);
    // Appends a neutral role built from data.
    void AddNeutral(const RoleBaseData& data);

    // Extra attribute rows [id, type, value] under a use key (0: every role of the side, a role
    // class, or a config id). A row whose attribute index lies outside 0..31 is refused when the
    // record enters a battle (CheckAttrRows).
    void AddAttr(int32_t id, int32_t type, int32_t value, int32_t useType) {
        addAttr.GetOrAdd(useType).push_back(AttrEntry{id, type, value});
    }
    void AddDefAttr(int32_t id, int32_t type, int32_t value, int32_t useType) {
        addDefAttr.GetOrAdd(useType).push_back(AttrEntry{id, type, value});
    }
    // Raises a BattleError naming the first attribute row of addAttr or addDefAttr whose index
    // lies outside 0..31; the battle is built only from a record that passes.
    void CheckAttrRows() const;
    void AddSkill(int32_t id, int32_t useType) { addSkill.GetOrAdd(useType).push_back(id); }
    void AddDefSkill(int32_t id, int32_t useType) { addDefSkill.GetOrAdd(useType).push_back(id); }
    void AddNeutralSkill(int32_t id) { addNeutralSkill.push_back(id); }
    // time is the battle clock value in milliseconds (raw).
    void AddOperationInfo(int64_t heroUid, int32_t time);

    void SetRoundInterval(const std::vector<int32_t>& value);
    // The next round interval; the last one again (2 at first) once the queue is empty.
    int32_t GetRoundInterval();
    void SetRoundTeamInterval(const std::vector<std::vector<int32_t>>& value);
    // The next delay array; the last one again once the queue is empty; null when none was ever
    // handed out. Borrowed: valid until the next call.
    const std::vector<int32_t>* GetRoundTeamInterval();

private:
    TeamMap BuildTeam(const TeamData& data, CampType camp, bool formation);
};

}  // namespace Corvane
