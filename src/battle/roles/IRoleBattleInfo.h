#pragma once
// The rule settings of a battle that roles read: the rules controller answers it alongside
// IBattleCtrl. A battle whose rules controller does not answer it reads as a plain battle
// (no dungeon, no automatic fight).
#include <cstdint>

namespace Corvane {

class IRoleBattleInfo {
public:
    virtual ~IRoleBattleInfo() = default;
    virtual bool InDungeon() const = 0;
    virtual int32_t ChapterId() const = 0;
    virtual bool AutoFight() const = 0;
    virtual bool AutoSkill() const = 0;
};

}  // namespace Corvane
