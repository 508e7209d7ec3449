#include "engine/core/Random.h"

#include <random>

#include "engine/core/World.h"

namespace Engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 fallback{std::random_device{}()};
    World* w = World::Current();
    return w ? w->platform().random : fallback;
}
// [0, 1] from 24 random bits, identical on every standard library.
float Unit() { return float(Generator()() >> 8) / float((1u << 24) - 1); }
}  // namespace

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t draw;
    do {
        draw = Generator()();
    } while (draw >= limit);
    return int(int64_t(min) + int64_t(draw % span));
}

float Random::Range(float min, float max) { return min + (max - min) * Unit(); }

float Random::value() { return Unit(); }

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

}  // namespace Engine
