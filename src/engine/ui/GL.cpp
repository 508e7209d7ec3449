/*
 * Appends each clear, stamped with the frame count at the call, to one process-wide list that
 * callers read by reference and empty themselves.
 */
#include "engine/ui/GL.h"

#include "engine/core/Time.h"

namespace Engine {

namespace {

std::vector<GL::ClearRecord>& records() {
    static std::vector<GL::ClearRecord> r;
    return r;
}

}  // namespace

void GL::Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth) {
    records().push_back({clearDepth, clearColor, backgroundColor, depth, Time::frameCount()});
}

const std::vector<GL::ClearRecord>& GL::clears() { return records(); }

void GL::ClearRecords() { records().clear(); }

}  // namespace Engine
