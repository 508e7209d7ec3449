#pragma once
// Values of the script bridge that the framework reads, and its frame-rate switch.
#include <cstdint>

namespace Corvane {

struct LuaUtil {
    // The script version number: part of the version-document addresses.
    static constexpr int32_t version = 8;

    // Whether the stored frame rate is 60. Setting stores 60 when true, else 40, and sets the
    // engine's target frame rate.
    static bool FPS60();
    static void SetFPS60(bool on);
};

}  // namespace Corvane
