#pragma once
// Bounds chains of battle steps that can set each other off without end (zero-cooldown passives
// triggering each other, a cast effect casting itself): past kMaxDepth nested entries the step is
// refused with a log line. One battle thread: the depth is per thread.
#include <cstdint>
#include <string>

namespace Corvane {

class ChainGuard {
public:
    static constexpr int32_t kMaxDepth = 32;

    // describe(): the step named in the log line when the chain is cut; called only then, so
    // the common case builds no text.
    template <class Describe>
    explicit ChainGuard(Describe&& describe) : allowed_(Enter()) {
        if (!allowed_) Cut(describe());
    }
    ~ChainGuard();
    ChainGuard(const ChainGuard&) = delete;
    ChainGuard& operator=(const ChainGuard&) = delete;

    // False when the chain is already kMaxDepth deep: the caller skips its step.
    bool Allowed() const { return allowed_; }

private:
    static bool Enter();
    static void Cut(const std::string& what);
    bool allowed_;
};

}  // namespace Corvane
