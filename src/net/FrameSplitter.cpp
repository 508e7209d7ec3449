/*
 * Collects what ForEachFrame finds into a FrameSplit whose bodies and remainder are views, so the
 * given bytes must outlive it.
 */
#include "net/FrameSplitter.h"

namespace Corvane {

std::string Detail::FrameLengthError(int32_t total, size_t limit) {
    if (total < int32_t(kHeaderSize)) return "malformed frame: total length " + std::to_string(total) + " is below 8";
    return "malformed frame: total length " + std::to_string(total) + " is over the limit of " +
           std::to_string(limit) + " bytes";
}

FrameSplit SplitFrames(std::span<const uint8_t> bytes, size_t limit) {
    FrameSplit out;
    const size_t used = ForEachFrame(
        bytes, limit, [&](int32_t id, std::span<const uint8_t> body) { out.frames.push_back({id, body}); },
        out.error);
    // After a malformed header the remainder starts at that header, not past it.
    out.remainder = bytes.subspan(used);
    return out;
}

}  // namespace Corvane
