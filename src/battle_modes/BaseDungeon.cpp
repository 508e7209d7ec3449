/*
 * Keeps the state of a dungeon run: its countdown, the walk over nodes, and the cards and heroes
 * brought along. Enter loads the run, Select picks a node and its action, StartAction and
 * EndAction bracket that action, and Eixt takes the temporary heroes out again. Select only marks
 * the node in tempPosIndex; EndAction makes it the position. Nothing here fills mapActions, so
 * that must happen before Select can accept a node.
 */
#include "battle_modes/BaseDungeon.h"

#include <algorithm>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/Team.h"
#include "battle/roles/HeroRole.h"
#include "battle/roster/GameTeam.h"
#include "ui/framework/GameUtil.h"
#include "math/Wrap.h"

namespace Corvane {

BaseDungeon::BaseDungeon() = default;
BaseDungeon::~BaseDungeon() = default;

void BaseDungeon::InitMap() { mapActions.clear(); }

void BaseDungeon::SetState(const DungeonState& state) {
    type = state.type;
    openState = state.openState;
    startTime = state.startTime;
    endTime = state.endTime;
    leftTime = state.leftTime;
    // The clock is cut to 32 bits and the difference taken in 32 bits, as the stored times are.
    const int32_t now = Wrap::Low32(GameUtil::GetTime());
    // The smaller limit wins: with 90 seconds left but an end time 50 seconds away, the countdown
    // starts at 50.
    totalTime = std::min(leftTime, Wrap::Sub(endTime, now));
    CountDown = float(totalTime);
}

void BaseDungeon::Enter(const std::shared_ptr<BaseDungeonData>& data) {
    if (!data) return;
    chapterUnid = data->chapterUnid;
    posIndex = data->posIndex;
    for (const DungeonActionData& action : data->actions)
        actions.push_back(std::make_shared<DungeonAction>(action));
    for (const DungeonCardData& card : data->skillCards) AddCard(card);
    for (const RoleBaseData& role : data->Roles) BringHero(role);
    // BringHero does not sort, so the roster is sorted once after the whole batch.
    if (UserSystem* roster = Roster("Enter")) roster->Sort();
}

void BaseDungeon::Update(float dt) {
    if (pause) return;
    CountDown = std::max(CountDown - dt, 0.0f);
}

void BaseDungeon::Eixt() {
    enabledAttrs.clear();
    roleSkills.clear();
    systemSkills.clear();
    roles.clear();
    // The run's own lists are cleared first, so they end up empty even when no team is bound.
    if (UserSystem* roster = Roster("Eixt")) roster->RemoveTempPlayers();
}

BaseDungeon::Path BaseDungeon::Select(int32_t node) {
    tempPosIndex = node;
    if (node < 0 || std::size_t(node) >= mapActions.size())
        throw BattleError("dungeon " + std::to_string(type) + ": no node " + std::to_string(node) +
                          " on a map of " + std::to_string(mapActions.size()));
    const int32_t a = mapActions[std::size_t(node)];
    // The comparison is by action index, not by node: if nodes 1 and 2 both map to action 0,
    // selecting 2 after 1 returns none. tempPosIndex has already moved to 2 by then, so EndAction
    // still lands there.
    if (a == currIndex) return std::nullopt;
    currIndex = a;
    if (a < 0) {
        currAction = nullptr;
    } else {
        if (std::size_t(a) >= actions.size())
            throw BattleError("dungeon " + std::to_string(type) + ": node " + std::to_string(node) +
                              " waits on action " + std::to_string(a) + " of " +
                              std::to_string(actions.size()));
        currAction = actions[std::size_t(a)];
    }
    return GetPath(posIndex, node);
}

// The base mode finds no way, so unless this is overridden Select returns none for a newly chosen
// action too.
BaseDungeon::Path BaseDungeon::GetPath(int32_t /*start*/, int32_t /*end*/) { return std::nullopt; }

void BaseDungeon::StartAction() {
    if (!currAction) return;
    pause = currAction->Pause;  // read before the action starts, so a fresh action does not pause
    currAction->Enter();
}

void BaseDungeon::EndAction() {
    if (currAction) currAction->Eixt();
    // The position moves even with no current action, which lets the player step onto a node
    // mapped to -1.
    posIndex = tempPosIndex;
}

void BaseDungeon::AddRole(const RoleBaseData& role) {
    BringHero(role);
    if (UserSystem* roster = Roster("AddRole")) roster->Sort();
}

void BaseDungeon::AddCard(const DungeonCardData& record) {
    auto card = std::make_shared<DungeonCard>(record);
    skillCards.push_back(card);
    if (std::shared_ptr<DungeonCard>* held = map.Find(card->type)) {
        // A lower level changes nothing beyond skillCards; an equal or higher one takes the slot
        // and inherits the held card's param. With level 2 held, level 1 stops here and another
        // level 2 replaces it.
        if (card->lv < (*held)->lv) return;
        card->param = (*held)->param;
        *held = card;
    } else {
        map.Add(card->type, card);
    }
    // Both id lists are rebuilt from the kept cards, since a replaced card's ids would otherwise
    // stay in them.
    roleSkills.clear();
    systemSkills.clear();
    for (const auto& entry : map) {
        const DungeonCard& kept = *entry.value;
        if (kept.obj_type == 1) {
            roleSkills.insert(roleSkills.end(), kept.Skills().begin(), kept.Skills().end());
        } else if (kept.obj_type == 2) {
            systemSkills.insert(systemSkills.end(), kept.Skills().begin(), kept.Skills().end());
        } else if (kept.obj_type == 3) {
            const std::vector<AttrRow> rows = kept.ScaleAttrs();
            enabledAttrs.insert(enabledAttrs.end(), rows.begin(), rows.end());
        }
    }
}

// The pointer leads into the team object itself, so fetch it for each use instead of storing it.
UserSystem* BaseDungeon::Roster(const char* where) {
    Team* team = GameTeam::Get();
    if (team == nullptr) {
        BattleLog::Error(std::string("dungeon ") + where + ": no player team for the roster");
        return nullptr;
    }
    return &team->user;
}

// The hero id is recorded even when no roster is available; only the temporary hero is then left
// out.
void BaseDungeon::BringHero(const RoleBaseData& role) {
    roles.push_back(role.heroId);
    if (UserSystem* roster = Roster("hero")) roster->AddTempPlayer(HeroRole::Create(CampType::Atk, role));
}

}  // namespace Corvane
