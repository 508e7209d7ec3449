// Cutting a received stream into frames, fed in 8192-byte reads through the socket's accumulator,
// beside a memchr scan of the same bytes in the same reads. Streams: 100,000 frames of 32 bytes,
// and 16 MB of frames of 64 KB, 1 MB and 8 MB (the large ones show the accumulator never copies a
// frame again per read: per byte the 8 MB frames cost what the 1 MB ones do).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "net/FrameSplitter.h"

namespace {

constexpr size_t kRead = 8192;

std::vector<uint8_t> Stream(size_t frameSize, size_t frames) {
    std::vector<uint8_t> out;
    out.reserve(frameSize * frames);
    for (size_t f = 0; f < frames; ++f) {
        const uint32_t total = uint32_t(frameSize);
        const uint32_t id = uint32_t(f & 0xFFFF);
        for (uint32_t v : {total, id})
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
        out.resize(out.size() + frameSize - 8, uint8_t('a' + f % 26));
    }
    return out;
}

const std::vector<uint8_t>& StreamFor(int64_t frameSize) {
    static std::vector<uint8_t> small = Stream(32, 100000);
    static std::vector<uint8_t> s64k = Stream(64 << 10, 256);
    static std::vector<uint8_t> s1m = Stream(1 << 20, 16);
    static std::vector<uint8_t> s8m = Stream(8 << 20, 2);
    switch (frameSize) {
        case 32: return small;
        case 64 << 10: return s64k;
        case 1 << 20: return s1m;
        default: return s8m;
    }
}

void BM_SplitFrames(benchmark::State& s) {
    const std::vector<uint8_t>& stream = StreamFor(s.range(0));
    Corvane::FrameAccumulator acc;
    std::string error;
    for (auto _ : s) {
        uint64_t sum = 0;
        for (size_t at = 0; at < stream.size(); at += kRead) {
            const size_t n = std::min(kRead, stream.size() - at);
            acc.Receive(std::span(stream.data() + at, n), [&](int32_t id, std::span<const uint8_t> body) {
                sum += uint64_t(id) + body.size() + body.back();
            }, error);
        }
        benchmark::DoNotOptimize(sum);
    }
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(stream.size()));
}

// The baseline: one memchr pass over each read, counting a byte that only some headers hold.
void BM_MemchrScan(benchmark::State& s) {
    const std::vector<uint8_t>& stream = StreamFor(s.range(0));
    for (auto _ : s) {
        uint64_t sum = 0;
        for (size_t at = 0; at < stream.size(); at += kRead) {
            const size_t n = std::min(kRead, stream.size() - at);
            const uint8_t* p = stream.data() + at;
            const uint8_t* end = p + n;
            while (p < end) {
                const void* hit = std::memchr(p, 0xFE, size_t(end - p));
                if (hit == nullptr) break;
                ++sum;
                p = static_cast<const uint8_t*>(hit) + 1;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(stream.size()));
}

}  // namespace

BENCHMARK(BM_SplitFrames)->Arg(32)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrScan)->Arg(32)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);
