#pragma once
// What entering a dungeon brings: the team (its positions and role records), the actions on the
// map's nodes, the collected cards and where the player stands.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/TeamData.h"
#include "battle_modes/DungeonActionData.h"
#include "battle_modes/DungeonCardData.h"

namespace Corvane {

class BaseDungeonData : public TeamData {
public:
    virtual ~BaseDungeonData() = default;

    int32_t type = 0;  // the mode's type number
    bool isClearance = false;
    std::vector<DungeonCardData> skillCards;
    std::string chapterUnid;
    int32_t posIndex = 0;  // the node the player stands on
    std::vector<DungeonActionData> actions;

    void AddAction(DungeonActionData action) { actions.push_back(std::move(action)); }
    void AddCard(DungeonCardData card) { skillCards.push_back(std::move(card)); }
};

}  // namespace Corvane
