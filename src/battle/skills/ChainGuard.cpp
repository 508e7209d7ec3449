#include "battle/skills/ChainGuard.h"

#include "engine/core/Log.h"

namespace Corvane {

namespace {
thread_local int32_t depth = 0;
}

ChainGuard::ChainGuard(const std::string& what) : allowed_(depth < kMaxDepth) {
    if (allowed_) {
        ++depth;
    } else {
        Engine::Log::Error("battle chain cut at depth " + std::to_string(kMaxDepth) + ": " + what);
    }
}

ChainGuard::~ChainGuard() {
    if (allowed_) --depth;
}

}  // namespace Corvane
