#pragma once
// One TCP connection at a time on asio, with its own I/O thread. Every completion (connect, read,
// write) runs on that thread and is handed to the sink while the client's lock is held; the sink
// may call back into the client (the lock is recursive). Each connection gets a new generation;
// completions carry it, and those of a connection that was closed or replaced are dropped
// before they reach the sink, so a late completion can never disturb the next connection.
#include "engine/tcp/Resolver.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace Engine::Tcp {

struct TcpEvent {
    enum class Kind { Connect, Read, Write };
    Kind kind = Kind::Connect;
    uint64_t generation = 0;
    std::error_code error;               // empty on success
    std::span<const uint8_t> data;       // Read: the bytes read; empty when the peer closed
    int32_t state = 0;                   // Write: the state given to Write
};

class TcpClient {
public:
    static constexpr std::size_t MaxRead = 8192;   // the size of one read
    static constexpr int SendTimeoutMs = 1000;

    using Sink = std::function<void(const TcpEvent&)>;  // must not throw

    // `resolver` answers hosts that are not numeric addresses; the system's by default.
    explicit TcpClient(Sink sink, std::shared_ptr<IResolver> resolver = nullptr);
    ~TcpClient();  // closes the connection and stops the I/O thread
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // The client's lock: held around every sink call; callers take it to keep their own
    // per-connection state consistent with the completions.
    std::recursive_mutex& Mutex() const { return mutex_; }

    // Closes any current connection, opens a socket of `family` (send timeout, no delay) and
    // begins connecting to `host`: a numeric address, or else a name whose first address of the
    // family the resolver gives (looked up on the I/O thread).
    // Returns the new generation. Throws std::system_error when the socket cannot be set up.
    uint64_t Connect(AddressFamily family, const std::string& host, uint16_t port);

    // Queues the bytes as one whole write; writes go out in call order, one at a time.
    // False, with nothing queued, when there is no established connection.
    bool Write(std::vector<uint8_t> bytes, int32_t state);

    // Releases the current connection (any state, any number of times). Its pending
    // completions are dropped.
    void Close();

    bool IsConnected() const;      // established and not closed
    uint64_t Generation() const;   // of the current or last connection; 0 before the first

    struct Options {
        int sendTimeoutMs = 0;
        bool noDelay = false;
    };
    // The options as the current socket reports them; empty without a socket.
    std::optional<Options> QueryOptions() const;

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;

    bool IsCurrent(const ConnectionPtr& c) const;
    void CloseLocked();
    void OnConnect(const ConnectionPtr& c, std::error_code ec);
    void StartRead(const ConnectionPtr& c);
    void OnRead(const ConnectionPtr& c, std::error_code ec, std::size_t n);
    void StartWrite(const ConnectionPtr& c);
    void OnWrite(const ConnectionPtr& c, std::error_code ec);
    void Deliver(const TcpEvent& e);

    struct Io;
    std::unique_ptr<Io> io_;
    Sink sink_;
    std::shared_ptr<IResolver> resolver_;
    mutable std::recursive_mutex mutex_;
    ConnectionPtr current_;
    uint64_t generation_ = 0;
};

}  // namespace Engine::Tcp
