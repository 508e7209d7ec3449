/*
 * Checks how a byte stream is cut into frames of a 4-byte total length, a 4-byte id and a body.
 * SplitFrames works on one block and returns frames, remainder and error together, while
 * FrameAccumulator keeps the unfinished tail between Receive calls and hands complete frames to a
 * callback. The tests vary where the stream is cut, how lengths go wrong and how much memory a
 * large frame may hold. The last test runs the stored fuzz seeds through the fuzz targets' own
 * entry points.
 */
#include "net/FrameSplitter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzByteBufferInput.h"
#include "FuzzFramesInput.h"

namespace {

using namespace Corvane;
using Bytes = std::vector<uint8_t>;

Bytes Frame(int32_t id, const std::string& body) { return Fuzz::Net::Frame(id, body); }

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Holds its own copy of the body, because the callback gets only a span and the comparison happens
// after the accumulator is gone. The defaulted equality lets whole vectors be compared.
struct Seen {
    int32_t id;
    std::string body;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Feeds the stream to an accumulator in chunks cut at `cuts` (ascending offsets).
std::vector<Seen> FeedInChunks(const Bytes& stream, const std::vector<size_t>& cuts, size_t& left,
                               std::string& error) {
    FrameAccumulator acc;
    std::vector<Seen> seen;
    size_t from = 0;
    // Sends the bytes from the last cut up to `to`. The chunk is built before `from` moves on, so
    // successive calls cover the stream without gap or overlap.
    auto feed = [&](size_t to) {
        const std::span<const uint8_t> chunk(stream.data() + from, to - from);
        from = to;
        return acc.Receive(
            chunk,
            [&](int32_t id, std::span<const uint8_t> body) {
                seen.push_back({id, std::string(body.begin(), body.end())});
            },
            error);
    };
    for (size_t cut : cuts)
        if (!feed(cut)) break;
    // The cuts do not include the end of the stream, so the tail goes in here. After an error
    // nothing more is fed.
    if (error.empty()) feed(stream.size());
    left = acc.Size();
    return seen;
}

TEST(FrameSplitter, EveryChunkingOfAStreamGivesTheSameFrames) {
    // The frames take 11, 8 and 308 bytes, so they start at offsets 0, 11 and 19. The cuts below
    // rest on these: 9 lies in the first body, 11 + 5 in the second header, and 30 in the third
    // body, which starts at 27.
    const Bytes stream = Concat({Frame(1, "abc"), Frame(2, ""), Frame(-7, std::string(300, 'z'))});
    const std::vector<Seen> expected = {{1, "abc"}, {2, ""}, {-7, std::string(300, 'z')}};
    std::vector<size_t> byteByByte;
    for (size_t i = 1; i < stream.size(); ++i) byteByByte.push_back(i);
    const std::vector<std::pair<const char*, std::vector<size_t>>> chunkings = {
        {"whole", {}},
        {"byte by byte", byteByByte},
        {"split in the first header", {3}},
        {"split in the second header", {11 + 5}},
        {"split in a body", {9, 30}},
        {"split between frames", {11, 19}},
    };
    for (const auto& [name, cuts] : chunkings) {
        SCOPED_TRACE(name);
        size_t left = 0;
        std::string error;
        EXPECT_EQ(FeedInChunks(stream, cuts, left, error), expected);
        EXPECT_EQ(error, "");
        EXPECT_EQ(left, 0u);
    }
}

TEST(FrameSplitter, SplitFramesGivesFramesAndTheRemainder) {
    struct Case {
        const char* name;
        Bytes bytes;
        size_t frames;
        size_t remainder;
        const char* error;
    };
    // These two frames take 10 + 8 = 18 bytes and put good data ahead of a bad or partial header,
    // showing that frames found before an error are still returned.
    const Bytes two = Concat({Frame(5, "hi"), Frame(6, "")});
    const std::vector<Case> cases = {
        {"empty", {}, 0, 0, ""},
        {"5 stray bytes wait", {0, 0, 0, 9, 0}, 0, 5, ""},
        {"header without its body", {0, 0, 0, 9, 0, 0, 0, 1}, 0, 8, ""},
        {"two frames and a partial one", Concat({two, {0, 0, 0, 20, 0, 0}}), 2, 6, ""},
        {"total length 8: an empty body", {0, 0, 0, 8, 0, 0, 0, 3}, 1, 0, ""},
        {"total length 7", {0, 0, 0, 7, 0, 0, 0, 3}, 0, 8, "is below 8"},
        {"negative length after a good frame", Concat({two, {0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 1}}), 2, 8,
         "total length -16 is below 8"},
        {"over the limit", {0x01, 0x00, 0x00, 0x01, 0, 0, 0, 1}, 0, 8, "is over the limit of 16777216 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameSplit split = SplitFrames(c.bytes);
        EXPECT_EQ(split.frames.size(), c.frames);
        // On a bad length the remainder still holds the offending header, hence 8 in the error
        // cases.
        EXPECT_EQ(split.remainder.size(), c.remainder);
        if (*c.error == 0) {
            EXPECT_EQ(split.error, "");
        } else {
            EXPECT_NE(split.error.find(c.error), std::string::npos) << split.error;
        }
    }
    const FrameSplit split = SplitFrames(two);
    EXPECT_EQ(split.frames[0].id, 5);
    EXPECT_EQ(std::string(split.frames[0].body.begin(), split.frames[0].body.end()), "hi");
    EXPECT_TRUE(split.frames[1].body.empty());
    // A frame of exactly the limit passes.
    EXPECT_TRUE(SplitFrames(Frame(1, std::string(100 - 8, 'x')), 100).error.empty());
}

TEST(FrameSplitter, TheAccumulatorStaysWithinTheLimitPlusOneRead) {
    // A frame just under the limit arriving in 8192-byte reads, then one over it.
    const size_t limit = 100000;
    FrameAccumulator acc(limit);
    // Header and body together are exactly the limit, 100000 bytes. That takes 12 full reads of
    // 8192 and a last one of 1696.
    const Bytes big = Frame(9, std::string(limit - 8, 'b'));
    size_t frames = 0, largest = 0;
    std::string error;
    for (size_t at = 0; at < big.size(); at += 8192) {
        const size_t n = std::min<size_t>(8192, big.size() - at);
        ASSERT_TRUE(acc.Receive(std::span(big.data() + at, n), [&](int32_t, std::span<const uint8_t> b) {
            ++frames;
            EXPECT_EQ(b.size(), limit - 8);
        }, error));
        // Taken after each read. One read may sit on top of a nearly complete frame, which is why
        // the bound is limit + 8192 and not the limit alone.
        largest = std::max(largest, acc.Size());
    }
    EXPECT_EQ(frames, 1u);
    EXPECT_LE(largest, limit + 8192);
    EXPECT_EQ(acc.Size(), 0u);
    // A second frame starting in the read that completes the first: no regrowth past the bound.
    const Bytes two = Concat({big, Frame(10, "next")});
    for (size_t at = 0; at < two.size(); at += 8192) {
        // The 13th read is 1708 bytes: the last 1696 of the big frame and the 12 of the next one.
        const size_t n = std::min<size_t>(8192, two.size() - at);
        ASSERT_TRUE(acc.Receive(std::span(two.data() + at, n), [&](int32_t, std::span<const uint8_t>) { ++frames; }, error));
        EXPECT_LE(acc.Capacity(), limit + 8192);
    }
    // The counter runs on from the first loop: 1 + 2.
    EXPECT_EQ(frames, 3u);
    EXPECT_EQ(acc.Size(), 0u);
    const Bytes over = {0, 0x01, 0x86, 0xA1, 0, 0, 0, 1};  // 100001
    // The header alone is enough for the refusal; no body has to arrive first. The buffer is empty
    // afterwards.
    EXPECT_FALSE(acc.Receive(over, [](int32_t, std::span<const uint8_t>) {}, error));
    EXPECT_NE(error.find("over the limit"), std::string::npos);
    EXPECT_EQ(acc.Size(), 0u);
}

// The seeds of both fuzz targets, run as the targets run them.
TEST(NetFuzzCorpus, SeedsRun) {
    // The name serves both as trace text and as the seed directory under fuzz, so the two must
    // agree.
    const std::vector<std::pair<const char*, void (*)(const uint8_t*, size_t)>> targets = {
        {"frames", Fuzz::Net::RunFrames}, {"bytebuffer", Fuzz::Net::RunByteBuffer}};
    for (const auto& [name, run] : targets) {
        SCOPED_TRACE(name);
        size_t seeds = 0;
        for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / name)) {
            std::ifstream in(item.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(item.path().filename().string());
            run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++seeds;
        }
        // Without a minimum, an empty directory would pass with nothing run.
        EXPECT_GE(seeds, 4u);
    }
}

}  // namespace
