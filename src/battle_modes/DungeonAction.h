#pragma once
// An action waiting on a node; while it runs it pauses the mode's countdown.
#include <cstdint>
#include <string>

#include "battle_modes/DungeonActionData.h"

namespace Corvane {

class DungeonAction {
public:
    explicit DungeonAction(const DungeonActionData& data)
        : sid(data.mapGridId), type(data.gridStype), args(data.args) {}
    virtual ~DungeonAction() = default;

    bool Pause = false;
    std::string sid;
    int32_t type = 0;
    std::string args;

    virtual void Enter() { Pause = true; }
    virtual void Eixt() { Pause = false; }
};

}  // namespace Corvane
