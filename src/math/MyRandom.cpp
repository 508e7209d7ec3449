/*
 * Each draw first grows getSum, then mixes it with the seed and a round argument into an index
 * into the pool. The first draw also fills the pool and moves roundInt from 0 to 1. Since draws
 * never remove candidates, later ones keep that round, whose argument is 981 from the set-up map,
 * and only getSum changes between them.
 */
#include "math/MyRandom.h"

#include <stdexcept>

#include "math/Wrap.h"

namespace Corvane {

// The round arguments wrap at 64 bits, so a seed or round of any value is defined.
using Wrap::Add64;
using Wrap::Div64;
using Wrap::Mul64;
using Wrap::Rem64;
using Wrap::Sub64;

const std::map<int64_t, int64_t>& MyRandom::dicSetupObject() {
    static const std::map<int64_t, int64_t> setup = [] {
        std::map<int64_t, int64_t> m;
        for (size_t i = 0; i < kSetup1.size(); ++i) {
            // The key is the position in the list. Positions 0 and 21 hold 0 and get no entry, so
            // those rounds fall through to the switch in getRoundArgs.
            if (kSetup1[i] > 0) m.emplace(int64_t(i), kSetup1[i]);
        }
        for (auto [k, v] :
             {std::pair<int64_t, int64_t>{38, 692}, {50, 3}, {90, 309}, {234, 33}, {3245, 348}}) {
            m.emplace(k, v);
        }
        return m;
    }();
    return setup;
}

MyRandom::MyRandom(int64_t seed_, int32_t min_, int32_t max_)
    : seed(seed_), min(min_), max(max_), setup_(dicSetupObject()) {
    if (max < 0) throw std::invalid_argument("MyRandom: max below zero");
    // The width is taken in 64 bits because max - min can exceed 32 bits when min is far below
    // zero.
    pool.reserve(max > min ? size_t(int64_t(max) - min) : 0);
}

void MyRandom::changeGetSum() {
    const int32_t d = Wrap::Sub(max, min);
    float increment;
    // Large steps until the sum reaches a third of the range, small ones after: for 0..10000 the
    // sum runs 2768, 5536, 5692.
    if (getSum < d / 3) {
        // Single-precision steps in this order: the server rounds them the same way.
        increment = float(d) / 28.9f;
        increment = increment * 8.0f;
    } else {
        increment = float(d) * 0.015625f;
    }
    getSum = Add64(getSum, Wrap::TruncToInt64(increment));
}

int64_t MyRandom::getRoundArgs() const {
    const int64_t r = roundInt;
    // A set-up entry takes precedence over the formulas below.
    if (auto it = setup_.find(r); it != setup_.end()) return it->second;
    switch (Rem64(r, 30)) {
        case 0:
            return 488474;
        case 1:
        case 3:
            // Round 31, for example, gives 775 - 75850 = -75075.
            return Sub64(Mul64(r, 25), 75850);
        case 2:
        case 23:
            return Sub64(Mul64(Rem64(r, 24), 10), 3430);
        case 4:
        case 29:
            return Div64(Rem64(r, 85), 3);
        case 5:
        case 20:
        case 25:
            return Rem64(Mul64(Rem64(r, 33), 3), 90);
        case 6:
            return Rem64(seed, 37);
        case 8:
        case 11:
        case 15:
            return Add64(Rem64(seed, 31), Mul64(Rem64(r, 37), 3));
        case 10:
        case 18:
            return Add64(Sub64(Div64(seed, 245), Rem64(r, 33)), 345);
        case 12:
        case 16:
        case 22:
            return Rem64(Div64(seed, 8), 21);
        case 17:
        case 24:
            return Mul64(Rem64(seed, 1000), Rem64(Div64(r, 234), 63));
        case 26:
        case 27:
            // r is nonzero here, since round 0 has remainder 0.
            return Mul64(Rem64(Div64(seed, r), 23), 358);
        default:
            return r;  // 7, 9, 13, 14, 19, 21, 28 and every negative remainder
    }
}

int32_t MyRandom::NextInt() {
    changeGetSum();
    if (pool.empty()) {
        for (int64_t v = min; v < max; ++v) pool.push_back(int32_t(v));
        const int64_t next = Wrap::Add64(roundInt, 1);
        // The counter restarts at 0 after 2147483646.
        roundInt = next > 2147483646 ? 0 : next;
    }
    if (pool.empty()) throw std::out_of_range("MyRandom: empty range");
    const int32_t n = int32_t(pool.size());
    const int64_t b = getRoundArgs();
    const int32_t d = Wrap::Sub(max, min);
    using Wrap::Add;
    using Wrap::Mul;
    // Every step wraps at 32 bits. Seed 7 on 0..10000, first draw: 700000000 + 2768 * 981 + 5000 *
    // 1250 = 708965408; the shifts below turn it into 1024000, and modulo 10000 the result is
    // 4000.
    int32_t e = Add(Add(Mul(Mul(int32_t(Rem64(seed, 100)), d), n), Mul(Wrap::Low32(getSum), Wrap::Low32(b))),
                    Mul(d / 2, n / 8));
    // The shifts keep a multiple of 1024 between -2097152 and 2096128.
    e = Wrap::Shl(Wrap::Sar(Wrap::Sar(Wrap::Shl(e, 13), 17), 3), 10);
    // The bounds above keep the negation from overflowing.
    const int32_t magnitude = e < 0 ? -e : e;
    return pool[size_t(magnitude % n)];
}

}  // namespace Corvane
