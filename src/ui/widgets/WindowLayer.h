#pragma once
// A window name with a layer number; the UI manager keeps a queue of them.
#include <cstdint>
#include <queue>
#include <string>

namespace Corvane {

struct WindowLayer {
    std::string windowName;
    int32_t layer = 0;
};

}  // namespace Corvane
