#pragma once
// A dungeon mode outside the battles: an opening state and a countdown, a map of nodes the player
// moves along, an action waiting on each node, collected cards granting skills, and heroes brought
// into the player's roster (as temporary heroes) for the run. The roster is the game manager's
// team (GameTeam); the clock is GameUtil's. Main thread.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/OrderedMap.h"
#include "battle_modes/BaseDungeonData.h"
#include "battle_modes/DungeonAction.h"
#include "battle_modes/DungeonCard.h"
#include "battle_modes/DungeonState.h"
#include "framework/config/ConstDefine.h"
#include "framework/core/EventBehaviour.h"

namespace Corvane {

class UserSystem;

class BaseDungeon : public EventBehaviour<std::any> {
public:
    using Path = std::optional<std::vector<int32_t>>;  // none: no way to the node

    BaseDungeon();
    ~BaseDungeon() override;
    BaseDungeon(const BaseDungeon&) = delete;
    BaseDungeon& operator=(const BaseDungeon&) = delete;

    int32_t type = 0;
    bool openState = false;
    int32_t startTime = 0;
    int32_t endTime = 0;
    int32_t leftTime = 0;
    std::vector<std::shared_ptr<DungeonCard>> skillCards;  // every card added
    std::vector<AttrRow> enabledAttrs;
    std::vector<int32_t> roleSkills;    // skill-group ids
    std::vector<int32_t> systemSkills;  // skill-group ids
    std::shared_ptr<DungeonAction> currAction;
    float CountDown = 0;     // seconds
    int32_t totalTime = 90;  // seconds
    bool pause = false;
    OrderedMap<int32_t, std::shared_ptr<DungeonCard>> map;  // the card kept per card type
    std::vector<int64_t> roles;                             // hero ids brought in
    std::vector<std::shared_ptr<DungeonAction>> actions;
    std::string chapterUnid;
    int32_t posIndex = -1;            // the current node
    int32_t tempPosIndex = -1;        // the selected node
    int32_t currIndex = -1;           // the action index of the selected node
    std::vector<int32_t> mapActions;  // the action index of each node, -1 for none

    virtual void InitMap();
    // Copies the state; the countdown starts from the time left, at most until the end time.
    virtual void SetState(const DungeonState& state);
    virtual void Enter(const std::shared_ptr<BaseDungeonData>& data);
    // The countdown runs down to 0 (never below) unless an action pauses it.
    virtual void Update(float dt);
    // Drops the run's skills, attributes and heroes (the temporary heroes leave the roster);
    // actions, cards, the map and the position stay.
    virtual void Eixt();
    virtual bool IsOpen() { return openState; }
    // Selects a node: its action becomes current, and the way from the current node is returned;
    // none when the node's action is the current one already. A node outside the map, or an
    // action index past the actions, raises a BattleError.
    virtual Path Select(int32_t node);
    virtual Path GetPath(int32_t start, int32_t end);
    virtual void StartAction();
    // Ends the current action; the selected node becomes the current one.
    virtual void EndAction();
    virtual void AddRole(const RoleBaseData& role);
    virtual void AddCard(const DungeonCardData& card);

protected:
    // The roster of the game manager's team; null (logged) when none is bound.
    static UserSystem* Roster(const char* where);
    // Records the hero and brings a new attacking hero role of it in as a temporary hero.
    void BringHero(const RoleBaseData& role);
};

}  // namespace Corvane
