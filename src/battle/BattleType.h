#pragma once
// The battle modes: a record's exeClass and a battle's type hold one. The value is also the id of
// the mode row; the mode table may hold rows for other numbers, which battles treat alike.
#include <cstdint>

namespace Corvane {

enum class BattleType : int32_t {
    Chapter = 0,
    Escape = 1,
    DeadRising = 2,
    NormalArena = 3,
    TeamArena = 4,
    NormalTower = 5,
    CampTower1 = 6,
    CampTower2 = 7,
    CampTower3 = 8,
    CampTower4 = 9,
    CampTower5 = 10,
    UnionDay = 12,
    UnionActive = 13,
    Challenge = 14,
    SuperArena = 40,
    TryPlay = 999,    // the trial battle
    Simulate = 1000,  // the idle battle on the home map
};

}  // namespace Corvane
