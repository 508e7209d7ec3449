#pragma once
// A game server on 127.0.0.1 for tests: accepts any number of sessions on a port the system
// picks, cuts what they send into frames (4-byte big-endian total length counting the 8-byte
// header, 4-byte big-endian id, body) and answers as scripted: echo, replies by id, pushed
// frames, a frame split over many writes with pauses between, a bad length, close. All socket
// work runs on the server's own I/O thread; the calls below only queue work for it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Loop {

struct Frame {
    int32_t id = 0;
    std::string body;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The frame's bytes: total length 8 + body, id, body.
std::string EncodeFrame(int32_t id, std::string_view body);
// A bare header announcing any total length, valid or not.
std::string EncodeHeader(int32_t totalLength, int32_t id);

class GameServer {
public:
    // Frames the server accepts from a client; a longer one ends the session like a bad length.
    static constexpr int32_t MaxFrame = 64 * 1024 * 1024;

    GameServer();   // listening when it returns
    ~GameServer();  // closes every session
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    uint16_t Port() const { return port_; }

    void SetEcho(bool on);                                // send every received frame back
    void Script(int32_t id, std::vector<Frame> replies);  // answer each frame of `id` with these

    // To every open session, after what is already queued for it.
    void Push(const Frame& frame);
    void PushBytes(std::string bytes);                    // raw bytes, one write
    void PushSplit(const Frame& frame, std::size_t chunkSize,
                   std::chrono::milliseconds pause = std::chrono::milliseconds(2));
    void PushBadLength(int32_t totalLength, int32_t id);  // a header with this length
    void CloseSessions();                                 // after their queued writes

    struct Stats {
        std::size_t accepted = 0;        // sessions ever accepted
        std::size_t open = 0;            // sessions open now
        std::size_t protocolErrors = 0;  // sessions ended by a bad length from the client
        std::vector<Frame> received;     // every frame from every session, in arrival order
    };
    Stats Snapshot() const;
    // Waits until `done` holds for the stats; false on timeout.
    bool WaitUntil(const std::function<bool(const Stats&)>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    struct Impl;
    struct Session;
    std::unique_ptr<Impl> impl_;
    uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Stats stats_;
    bool echo_ = false;
    std::map<int32_t, std::vector<Frame>> scripts_;

    friend struct Impl;
};

}  // namespace Loop
