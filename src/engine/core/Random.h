#pragma once
// The engine's random source (presentation and idle play, never the battle's generator). One per
// world, seeded from WorldSettings::randomSeed so tests can fix it.
#include <cstdint>

namespace Engine {

class Random {
public:
    // An integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // A float in [min, max].
    static float Range(float min, float max);
    // A float in [0, 1].
    static float value();
    static void InitState(uint32_t seed);
};

}  // namespace Engine
