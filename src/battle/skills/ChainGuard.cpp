/*
 * Keeps the thread's nesting count: Enter raises it for an admitted step and the destructor lowers
 * it again, while a refused entry leaves it untouched.
 */
#include "battle/skills/ChainGuard.h"

#include "engine/core/Log.h"

namespace Corvane {

namespace {
thread_local int32_t depth = 0;
}

bool ChainGuard::Enter() {
    if (depth >= kMaxDepth) return false;
    ++depth;
    return true;
}

void ChainGuard::Cut(const std::string& what) {
    Engine::Log::Error("battle chain cut at depth " + std::to_string(kMaxDepth) + ": " + what);
}

ChainGuard::~ChainGuard() {
    if (allowed_) --depth;
}

}  // namespace Corvane
