#pragma once
// The engine's random source (presentation and idle play, never the battle's generator). One per
// world, seeded from WorldSettings::randomSeed so tests can fix it.
#include <cstdint>
#include <vector>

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
    // Tests: the next draws of the current world come from `draws` in order, each put into the
    // draw's range (an integer draw truncated and kept within [min, max - 1], a float one kept
    // within [min, max]); once they run out the generator answers again. value() takes a draw
    // as a float draw in [0, 1].
    static void Script(std::vector<double> draws);
};

}  // namespace Engine
