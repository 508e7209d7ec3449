/*
 * Draws random numbers from the current world's generator, or from a shared one with a random seed
 * outside any world. Both Range overloads first take a waiting scripted draw and clamp it to the
 * range, which leaves the generator untouched.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <random>

#include "engine/core/World.h"

namespace Engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 fallback{std::random_device{}()};
    World* w = World::Current();
    return w ? w->platform().random : fallback;
}
// The next scripted draw of the current world, if any.
bool Scripted(double& out) {
    World* w = World::Current();
    if (!w || w->platform().scriptedDraws.empty()) return false;
    out = w->platform().scriptedDraws.front();
    w->platform().scriptedDraws.pop_front();
    return true;
}
// [0, 1] from 24 random bits, identical on every standard library.
float Unit() { return float(Generator()() >> 8) / float((1u << 24) - 1); }
}  // namespace

int Random::Range(int min, int max) {
    // Returns before a scripted draw is taken, so an empty range uses none up.
    if (max <= min) return min;
    if (double d; Scripted(d)) {
        if (!(d >= double(min))) return min;  // NaN too
        // Clamps before converting, as an out-of-range double to int is undefined. For 0 to 10, a
        // draw of 5.7 gives 5 and 12 gives 9.
        if (d >= double(max) - 1) return max - 1;
        return int(d);
    }
    // Widened first, because max - min can overflow an int.
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    // The limit is the largest multiple of span up to 2^32: a span of 10 gives 4294967290, so the
    // top 6 values are drawn again.
    uint64_t draw;
    do {
        draw = Generator()();
    } while (draw >= limit);
    return int(int64_t(min) + int64_t(draw % span));
}

float Random::Range(float min, float max) {
    if (double d; Scripted(d)) {
        // Clamping needs ordered bounds; the unscripted formula below works with them either way
        // round.
        const float lo = std::min(min, max), hi = std::max(min, max);
        if (!(d >= double(lo))) return lo;
        return d > double(hi) ? hi : float(d);
    }
    return min + (max - min) * Unit();
}

// Goes through Range, so it takes scripted draws too.
float Random::value() { return Range(0.0f, 1.0f); }

void Random::Script(std::vector<double> draws) {
    World* w = World::Current();
    if (!w) return;
    // Replaces any draws still waiting.
    w->platform().scriptedDraws.assign(draws.begin(), draws.end());
}

// Scripted draws stay queued and still come first.
void Random::InitState(uint32_t seed) { Generator().seed(seed); }

}  // namespace Engine
