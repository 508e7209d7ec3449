/*
 * Makes both attribute queries of a card end in a BattleError naming the method, never in an empty
 * list.
 */
#include "battle_modes/DungeonCard.h"

#include "battle/BattleError.h"

namespace Corvane {

std::vector<AttrRow> DungeonCard::Attrs() const { throw BattleError("DungeonCard.Attrs: not implemented"); }

std::vector<AttrRow> DungeonCard::ScaleAttrs() const {
    throw BattleError("DungeonCard.ScaleAttrs: not implemented");
}

}  // namespace Corvane
