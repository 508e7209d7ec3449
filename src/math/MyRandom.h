#pragma once
// The deterministic random generator of one battle, built from (seed, min, max); battles use
// (seed, 0, 10000). Equal seeds and ranges give equal sequences on every device and thread.
// The results are a contract with the game server, quirks included: they depend on the seed
// only through seed mod 100, and in the range 0..10000 every result is a multiple of 16.
// A generator belongs to its battle's thread; the shared set-up map is built once, safely
// against two threads creating generators at the same time.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Corvane {

class MyRandom {
public:
    // Game design data: the positions with a value above 0 key the shared set-up map.
    static constexpr std::array<int64_t, 23> kSetup1 = {0,     981,  42,      566612, 104,   3040, 340, 56221,
                                                        3405,  4023, 2467,    5320,   5,     972,  15,  52,
                                                        10976, 97,   3782921, 342,    78862, 0,    89};

    // Throws std::invalid_argument when max is below zero (there is no room for the pool).
    MyRandom(int64_t seed, int32_t min, int32_t max);

    // The next result in [min, max). With max <= min the pool stays empty and this throws
    // std::out_of_range (after roundInt has advanced).
    int32_t NextInt();
    void changeGetSum();
    int64_t getRoundArgs() const;

    // The shared map built from the set-up list and five fixed pairs (26 entries).
    static const std::map<int64_t, int64_t>& dicSetupObject();

    int64_t seed;
    int32_t min;
    int32_t max;
    // Candidate results: filled with min .. max - 1 on the first draw and never emptied.
    std::vector<int32_t> pool;
    // Count of pool fillings.
    int64_t roundInt = 0;
    // Running sum that grows with every draw.
    int64_t getSum = 0;
    std::array<int64_t, 23> dicSetup1 = kSetup1;

private:
    const std::map<int64_t, int64_t>& setup_;
};

}  // namespace Corvane
