#pragma once
// The registry of dungeon modes by type number (1 escape, 2 dead rising) and the mode being
// played, stepped each frame with the frame time. Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/OrderedMap.h"
#include "battle_modes/BaseDungeon.h"
#include "framework/core/Singleton.h"

namespace Corvane {

class DungeonManager : public Singleton<DungeonManager> {
public:
    std::shared_ptr<BaseDungeon> CurrDungeon;
    OrderedMap<int32_t, std::shared_ptr<BaseDungeon>> dungeons;

    void Initialise() override;
    // The mode's IsOpen; false when no mode has that type.
    bool IsOpen(int32_t type);
    // Each state goes to the mode registered under its type; other states are skipped.
    void Init(const std::vector<DungeonState>& states);
    // Switches to the mode of the record's type, unless the current mode has that type already.
    // The current mode leaves first; when no mode has the type, the one that left stays current.
    void Enter(const std::shared_ptr<BaseDungeonData>& data);
    // The current mode leaves; there is none afterwards.
    void Eixt();
    void Update() override;
};

}  // namespace Corvane
