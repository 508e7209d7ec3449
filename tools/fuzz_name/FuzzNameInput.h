#pragma once
// The player-name check fed outside bytes: it never fails hard, and one final line feed after a
// name that does not end in one never changes the answer. Shared by the libFuzzer target and the
// corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/framework/GameUtil.h"

namespace Corvane::FuzzName {

inline void Run(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const bool ok = GameUtil::VerificationName(name);
    if (!name.empty() && name.back() != '\n' && GameUtil::VerificationName(name + "\n") != ok) std::abort();
}

}  // namespace Corvane::FuzzName
