#pragma once
// Immediate drawing requests, recorded (headless, nothing is drawn): the clear of the current
// render target that full-screen pages ask for. Records stay until ClearRecords.
#include <cstdint>
#include <vector>

#include "engine/ui/Color.h"

namespace Engine {

class GL {
public:
    struct ClearRecord {
        bool clearDepth;
        bool clearColor;
        Color backgroundColor;
        float depth;
        int frame;  // the engine frame it was asked in
    };

    static void Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth = 1.0f);
    static const std::vector<ClearRecord>& clears();
    static void ClearRecords();
};

}  // namespace Engine
