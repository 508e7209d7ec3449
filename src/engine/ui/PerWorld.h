#pragma once
// State that belongs to the current world (records, pools, registries): made fresh whenever it is
// asked for by another world than last time, so nothing one world left behind reaches the next
// (worlds are not interleaved: one runs at a time). Code outside any world shares the state of
// "no world". Main thread.
#include <cstdint>

#include "engine/core/World.h"

namespace Engine {

template <class T>
T& OfCurrentWorld() {
    struct Slot {
        uint32_t world = 0;
        T state{};
    };
    static Slot slot;
    World* world = World::Current();
    const uint32_t serial = world ? world->serial() : 0;
    if (slot.world != serial) slot = Slot{serial, T{}};
    return slot.state;
}

}  // namespace Engine
