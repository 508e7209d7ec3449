#pragma once
// Values of the script bridge that the framework reads.
#include <cstdint>

namespace Corvane {

struct LuaUtil {
    // The script version number: part of the version-document addresses.
    static constexpr int32_t version = 8;
};

}  // namespace Corvane
