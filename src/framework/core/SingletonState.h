#pragma once
// The per-type state of every singleton lives for the run. Tests start a fresh world per case;
// ResetAll lets them start a fresh run too (every singleton type forgets its instance and
// whether it was destroyed). Nothing in the running client calls it.
#include <functional>
#include <vector>

namespace Corvane {

class SingletonState {
public:
    static void ResetAll() {
        for (const auto& reset : Resets()) reset();
    }
    // Called once per singleton type, at its first use.
    static void Track(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

private:
    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};

}  // namespace Corvane
