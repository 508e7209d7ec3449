#pragma once
// The values of a battle that passive conditions read: the dungeon it is fought in and the x of
// its scene's center. The battle's rules controller answers it; a battle whose rules do not
// reads as dungeon 0 with its center at x 0.
#include <cstdint>

#include "math/LFloat.h"

namespace Corvane {

class IPassiveBattle {
public:
    virtual ~IPassiveBattle() = default;
    // Named apart from the rules controller's DungeonId field, which answers it.
    virtual int32_t BattleDungeonId() const = 0;
    virtual LFloat SceneCenterX() const = 0;
};

}  // namespace Corvane
