#pragma once
// Cutting the received byte stream into frames: a 4-byte big-endian total length (8 plus the
// body), a 4-byte big-endian message id, the body. SplitFrames is the pure form (bytes in, frames
// and the unconsumed remainder out); FrameAccumulator is the receive side of the socket, which
// keeps what a read left over for the next one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Corvane {

struct FrameView {
    int32_t id = 0;
    std::span<const uint8_t> body;  // into the bytes given
};

struct FrameSplit {
    std::vector<FrameView> frames;       // complete frames, in stream order
    std::span<const uint8_t> remainder;  // the bytes after the last complete frame
    std::string error;                   // set when a header is malformed; frames before it stand
};

inline constexpr size_t kHeaderSize = 8;
inline constexpr size_t kDefaultFrameLimit = 16u << 20;  // 16 MiB, header included

namespace Detail {
inline int32_t ReadInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}
std::string FrameLengthError(int32_t total, size_t limit);
}  // namespace Detail

// Calls onFrame(id, body) for each complete frame at the start of `bytes` and returns the bytes
// they take. A total length below 8 or above `limit` stops the walk with `error` set (the frames
// before it were delivered).
template <class OnFrame>
size_t ForEachFrame(std::span<const uint8_t> bytes, size_t limit, OnFrame&& onFrame, std::string& error) {
    size_t at = 0;
    while (bytes.size() - at >= kHeaderSize) {
        const int32_t total = Detail::ReadInt32(bytes.data() + at);
        if (total < int32_t(kHeaderSize) || size_t(total) > limit) {
            error = Detail::FrameLengthError(total, limit);
            return at;
        }
        if (bytes.size() - at < size_t(total)) break;  // waits for the rest
        const int32_t id = Detail::ReadInt32(bytes.data() + at + 4);
        onFrame(id, bytes.subspan(at + kHeaderSize, size_t(total) - kHeaderSize));
        at += size_t(total);
    }
    return at;
}

FrameSplit SplitFrames(std::span<const uint8_t> bytes, size_t limit = kDefaultFrameLimit);

// The receive accumulator: each read's bytes are appended, every complete frame is handed on,
// and the unconsumed tail stays. It is consumed by offset: the tail moves to the front only when
// something before it was consumed, and then it is at most one read long, so a large frame
// arriving over many reads is never copied again per read. It never holds more than the limit
// plus one read.
class FrameAccumulator {
public:
    static constexpr size_t kReadRoom = 8192;  // the longest read the socket hands in

    explicit FrameAccumulator(size_t limit = kDefaultFrameLimit) : limit_(limit) {}

    // Appends and splits; false with `error` set on a malformed header (the frames before it were
    // handed on; what is left is cleared).
    template <class OnFrame>
    bool Receive(std::span<const uint8_t> bytes, OnFrame&& onFrame, std::string& error) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        const size_t used = ForEachFrame(bytes_, limit_, onFrame, error);
        if (!error.empty()) {
            Clear();
            return false;
        }
        if (used == bytes_.size()) {
            bytes_.clear();
        } else if (used > 0) {
            bytes_.erase(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(used));
        } else if (bytes_.size() >= kHeaderSize) {
            // A frame under way: room for all of it and the read that completes it, at once, so
            // growing never copies it again and the capacity stays within the limit plus a read.
            const size_t total = size_t(Detail::ReadInt32(bytes_.data()));
            if (bytes_.capacity() < total + kReadRoom) bytes_.reserve(total + kReadRoom);
        }
        return true;
    }

    void Clear() { bytes_.clear(); }  // keeps the capacity
    size_t Size() const { return bytes_.size(); }
    size_t Capacity() const { return bytes_.capacity(); }
    void SetLimit(size_t limit) { limit_ = limit; }
    size_t Limit() const { return limit_; }

private:
    std::vector<uint8_t> bytes_;
    size_t limit_;
};

}  // namespace Corvane
