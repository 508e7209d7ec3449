#pragma once
// A digest of a battle's state after a frame: the clock, the round and pause flags, the
// generator's position, and every registered role in registry order (id, side, slot, position,
// facing, attributes, action state, state marks, carried effects, death). Two runs of one battle
// that stay in step give the same digest every frame; the first frame that differs shows where
// they parted.
#include <cstdint>

namespace Corvane {

class GameCtrl;

class BattleHash {
public:
    // 0 for a disposed battle or one without the real controllers.
    static uint64_t Of(const GameCtrl& game);
};

}  // namespace Corvane
