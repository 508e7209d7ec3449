#pragma once
// The frame splitter fed outside bytes in chunks whose sizes come from the input: the
// accumulator gives the frames (and the error) that splitting the whole stream at once gives,
// and never holds more than the limit plus one chunk. Shared by the libFuzzer target and the
// corpus test of the normal suite. Input: one byte n (0..15), n chunk sizes (1..256 each, used in
// turn), then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/FrameSplitter.h"

namespace Corvane::Fuzz::Net {

// A frame's bytes: total length 8 + body, id, body.
inline std::vector<uint8_t> Frame(int32_t id, const std::string& body) {
    std::vector<uint8_t> out;
    const uint32_t total = uint32_t(body.size() + 8);
    for (uint32_t v : {total, uint32_t(id)})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline void RunFrames(const uint8_t* data, size_t size) {
    constexpr size_t kLimit = 4096;  // small, so the over-limit path is reachable
    if (size == 0) return;
    const size_t n = std::min<size_t>(data[0] % 16, size - 1);
    std::vector<size_t> chunks;
    for (size_t i = 0; i < n; ++i) chunks.push_back(size_t(data[1 + i]) + 1);
    if (chunks.empty()) chunks.push_back(8192);
    const size_t largest = *std::max_element(chunks.begin(), chunks.end());
    const std::span<const uint8_t> stream(data + 1 + n, size - 1 - n);

    const FrameSplit whole = SplitFrames(stream, kLimit);
    FrameAccumulator acc(kLimit);
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> seen;
    std::string error;
    size_t at = 0;
    for (size_t k = 0; at < stream.size() && error.empty(); ++k) {
        const size_t len = std::min(chunks[k % chunks.size()], stream.size() - at);
        acc.Receive(stream.subspan(at, len), [&](int32_t id, std::span<const uint8_t> body) {
            seen.emplace_back(id, std::vector<uint8_t>(body.begin(), body.end()));
        }, error);
        at += len;
        if (acc.Size() > kLimit + largest) std::abort();
    }
    if (seen.size() != whole.frames.size() || error.empty() != whole.error.empty()) std::abort();
    for (size_t i = 0; i < seen.size(); ++i) {
        const FrameView& f = whole.frames[i];
        if (seen[i].first != f.id || !std::equal(f.body.begin(), f.body.end(), seen[i].second.begin(),
                                                 seen[i].second.end()))
            std::abort();
    }
    if (error.empty() && acc.Size() != whole.remainder.size()) std::abort();
}

}  // namespace Corvane::Fuzz::Net
