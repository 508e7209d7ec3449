#pragma once
// The game server's socket: resolves and connects, writes whole messages, cuts the received
// stream into frames and reports everything as (event code, buffer) pairs through
// NetworkManager::AddEvent. The transport is one TcpClient for the socket's life (its own I/O
// thread); `client` is the generation of the current connection on it, 0 when there is none.
// Completions run on the I/O thread under the client's lock and touch nothing but this object,
// the event queue and the launch-step hand-off, so the lock order is always client lock, then
// event lock. The main thread calls ConnectServer, SendMessage, Close and OnRemove.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/tcp/TcpClient.h"
#include "net/ByteBuffer.h"
#include "net/FrameSplitter.h"
#include "net/Protocal.h"

namespace Corvane {

class SocketClient {
public:
    static constexpr size_t MAX_READ = Engine::Tcp::TcpClient::MaxRead;

    // True from an established connection until the next Close; shared by every client.
    static inline std::atomic<bool> loggedIn{false};

    // `resolver` answers host names (the system's by default).
    explicit SocketClient(std::shared_ptr<Engine::Tcp::IResolver> resolver = nullptr);
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    void OnRegister();  // the receive accumulator; once, when the network manager starts
    void OnRemove();    // Close, then drops the accumulator

    // ConnectServer(AppConstLua.SocketAddress, AppConstLua.SocketPort).
    void SendConnect();
    // Starts an asynchronous connect; a current connection is closed first.
    void ConnectServer(const std::string& host, int32_t port);
    // Connected: writes the buffer's bytes with its sendTime and closes it. Otherwise event 102
    // ("连接异常") and the buffer stays open.
    void SendMessage(ByteBuffer& buffer);
    void SessionSend(std::vector<uint8_t> bytes, int32_t sendTime);
    // Connected: one asynchronous write of all the bytes. Otherwise event 103 ("连接断开").
    void WriteMessage(std::vector<uint8_t> bytes, int32_t sendTime);
    // Logs "Close", clears loggedIn, releases the connection and empties the accumulator. Any
    // state, any number of times.
    void Close(bool isActive);
    int64_t RemainingBytes() const;

    // The longest frame accepted from the server, header included; a longer one is a protocol
    // error (event 103). 16 MiB by default.
    void SetFrameLimit(size_t limit);
    size_t FrameLimit() const;

    bool IsConnected() const;
    uint64_t Generation() const;  // of the current connection, 0 when there is none
    Engine::Tcp::TcpClient& Transport() { return *tcp_; }

private:
    void OnEvent(const Engine::Tcp::TcpEvent& e);
    void OnConnect(const Engine::Tcp::TcpEvent& e);
    void OnRead(const Engine::Tcp::TcpEvent& e);
    void OnReceive(std::span<const uint8_t> bytes);
    void OnReceivedMessage(int32_t id, std::span<const uint8_t> body);
    void OnWrite(const Engine::Tcp::TcpEvent& e);
    void OnDisconnected(DisType dis, const std::string& msg);

    std::shared_ptr<Engine::Tcp::IResolver> resolver_;
    std::unique_ptr<Engine::Tcp::TcpClient> tcp_;
    uint64_t client = 0;                         // guarded by the client's lock
    std::unique_ptr<FrameAccumulator> memStream;  // guarded by the client's lock
    size_t frameLimit_ = kDefaultFrameLimit;      // guarded by the client's lock
};

}  // namespace Corvane
