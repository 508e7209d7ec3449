/*
 * Turns one TCP connection into events for the network manager. ConnectServer resolves the host
 * and starts the connect, OnEvent sorts the transport's completions, and received bytes pass
 * through memStream, which hands complete frames to AddEvent. A failed connect, read or write goes
 * to OnDisconnected, which closes and then queues event 102 or 103. The transport's mutex guards
 * the connection state and must be re-entrant, since SendMessage holds it while WriteMessage locks
 * it again. OnRegister has to run before data arrives, or the first read ends the connection.
 */
#include "net/SocketClient.h"

#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/UtcClock.h"
#include "framework/core/AppConstLua.h"
#include "net/NetTime.h"
#include "net/NetworkManager.h"

namespace Corvane {

using Engine::Tcp::AddressFamily;
using Engine::Tcp::TcpEvent;

// tcp_ is given the member resolver_, not the parameter, which may have been moved from; this
// relies on resolver_ being declared before tcp_.
SocketClient::SocketClient(std::shared_ptr<Engine::Tcp::IResolver> resolver)
    : resolver_(resolver ? std::move(resolver) : std::make_shared<Engine::Tcp::SystemResolver>()),
      tcp_(std::make_unique<Engine::Tcp::TcpClient>([this](const TcpEvent& e) { OnEvent(e); }, resolver_)) {}

// Member order alone would not do: memStream is declared after tcp_, so it would be destroyed
// while the transport was still running.
SocketClient::~SocketClient() {
    // The transport first: once it has stopped, no completion can reach this object.
    tcp_.reset();
}

// A limit set before this call is kept in frameLimit_ and takes effect here.
void SocketClient::OnRegister() {
    std::lock_guard lock(tcp_->Mutex());
    memStream = std::make_unique<FrameAccumulator>(frameLimit_);
}

void SocketClient::OnRemove() {
    Close(false);
    std::lock_guard lock(tcp_->Mutex());
    memStream.reset();
}

void SocketClient::SendConnect() { ConnectServer(AppConstLua::SocketAddress, AppConstLua::SocketPort); }

// The host lookup runs on the calling thread; only the connect itself is asynchronous.
void SocketClient::ConnectServer(const std::string& host, int32_t port) {
    Engine::Log::Error("开始连接服务器 host：" + host + " time:" + NetLogTime());
    NetworkManager::PostLaunch(5017, "");
    if (Generation() != 0) Close(false);  // one connection at a time

    try {
        std::string target = host;
        AddressFamily family = AddressFamily::InterNetwork;
        const auto addresses = resolver_->GetHostAddresses(host);
        // An empty answer does not stop the attempt: it goes on as IPv4 with the host text as the
        // target.
        if (addresses.empty()) Engine::Log::Info("host invalid");
        if (!addresses.empty() && addresses.front().family == AddressFamily::InterNetworkV6) {
            Engine::Log::Info("---------ipv6---------");
            family = AddressFamily::InterNetworkV6;
            // The first address chose IPv6, so the target becomes the first IPv6 entry of the
            // host. If this lookup throws or has no such entry, the host text stays the target,
            // still with the IPv6 family.
            try {
                for (const auto& entry : resolver_->GetHostEntry(host)) {
                    if (entry.family != AddressFamily::InterNetworkV6) continue;
                    target = entry.address;
                    break;
                }
            } catch (const std::exception& e) {
                Engine::Log::Info(std::string("get ipv6 error:") + e.what());
            }
        } else {
            Engine::Log::Info("---------ipv4---------");
        }
        // Checked before the cast below, which would turn 65536 into port 0. The throw is caught
        // here too and becomes event 102.
        if (port < 0 || port > 65535)
            throw std::invalid_argument("port " + std::to_string(port) + " is outside 0..65535");
        // Held across the start so the completion cannot run before `client` names it.
        std::lock_guard lock(tcp_->Mutex());
        client = tcp_->Connect(family, target, uint16_t(port));
    } catch (const std::exception& e) {
        OnDisconnected(DisType::Exception, std::string("连接异常:") + e.what());
    }
}

void SocketClient::SendMessage(ByteBuffer& buffer) {
    // Held from the check through the write, so the I/O thread cannot close the connection in
    // between.
    std::lock_guard lock(tcp_->Mutex());
    if (client != 0 && tcp_->IsConnected()) {
        WriteMessage(buffer.ToBytes(), buffer.sendTime);
        buffer.Close();
    } else {
        OnDisconnected(DisType::Exception, "连接异常");
    }
}

// Skips the check made by SendMessage, so without a connection it ends in event 103, not 102.
void SocketClient::SessionSend(std::vector<uint8_t> bytes, int32_t sendTime) {
    WriteMessage(std::move(bytes), sendTime);
}

// sendTime travels with the write and comes back as the state of its completion, where OnWrite
// puts it into the SendSucceed event.
void SocketClient::WriteMessage(std::vector<uint8_t> bytes, int32_t sendTime) {
    std::lock_guard lock(tcp_->Mutex());
    if (client != 0 && tcp_->Write(std::move(bytes), sendTime)) return;
    OnDisconnected(DisType::Disconnect, "连接断开");
}

void SocketClient::Close(bool /*isActive*/) {
    Engine::Log::Error("Close");
    // Cleared under the lock: a connect completing meanwhile cannot set it again afterwards.
    std::lock_guard lock(tcp_->Mutex());
    loggedIn = false;
    tcp_->Close();
    client = 0;
    // Part of a frame left from this connection would otherwise be taken as the start of the next
    // connection's first frame.
    if (memStream) memStream->Clear();
}

int64_t SocketClient::RemainingBytes() const {
    std::lock_guard lock(tcp_->Mutex());
    return memStream ? int64_t(memStream->Size()) : 0;
}

// Applies at once to an existing accumulator and is remembered for one made later.
void SocketClient::SetFrameLimit(size_t limit) {
    std::lock_guard lock(tcp_->Mutex());
    frameLimit_ = limit;
    if (memStream) memStream->SetLimit(limit);
}

size_t SocketClient::FrameLimit() const {
    std::lock_guard lock(tcp_->Mutex());
    return frameLimit_;
}

// `client` is set as soon as a connect starts, so the transport must also confirm that it is
// established.
bool SocketClient::IsConnected() const {
    std::lock_guard lock(tcp_->Mutex());
    return client != 0 && tcp_->IsConnected();
}

uint64_t SocketClient::Generation() const {
    std::lock_guard lock(tcp_->Mutex());
    return client;
}

// Completions: on the I/O thread, under the client's lock, of the current connection only (the
// transport drops those of a connection closed or replaced).
void SocketClient::OnEvent(const TcpEvent& e) {
    switch (e.kind) {
        case TcpEvent::Kind::Connect:
            OnConnect(e);
            break;
        case TcpEvent::Kind::Read:
            OnRead(e);
            break;
        case TcpEvent::Kind::Write:
            OnWrite(e);
            break;
    }
}

void SocketClient::OnConnect(const TcpEvent& e) {
    // ConnectServer stores `client` before releasing the lock, so a completion of the current
    // connect finds its own generation here.
    if (e.error || client != e.generation) {
        NetworkManager::PostLaunch(5030, "");
        OnDisconnected(DisType::Exception, "连接超时");
        return;
    }
    Engine::Log::Error("连接服务器成功:" + NetLogTime(Engine::UtcClock::SystemNowMilliseconds()));
    // Before the first read is begun (the transport begins it when this returns).
    loggedIn = true;
    NetworkManager::AddEvent(Protocal::Connect, std::make_shared<ByteBuffer>());
    NetworkManager::PostLaunch(5018, "");
}

void SocketClient::OnRead(const TcpEvent& e) {
    if (!loggedIn) return;  // closed meanwhile
    if (e.error) {
        OnDisconnected(DisType::Disconnect, e.error.message());
        return;
    }
    // A TCP read of zero bytes without an error means that the peer has closed its side.
    if (e.data.empty()) {
        OnDisconnected(DisType::Disconnect, "bytesRead < 1");
        return;
    }
    OnReceive(e.data);
}

void SocketClient::OnReceive(std::span<const uint8_t> bytes) {
    if (!memStream) {
        OnDisconnected(DisType::Disconnect, "the receive buffer was released");
        return;
    }
    std::string error;
    // One read may complete several frames or none, so the callback can run any number of times.
    // On failure `error` becomes the logged reason of the disconnection.
    const bool ok = memStream->Receive(
        bytes, [this](int32_t id, std::span<const uint8_t> body) { OnReceivedMessage(id, body); }, error);
    if (!ok) OnDisconnected(DisType::Disconnect, error);
}

void SocketClient::OnReceivedMessage(int32_t id, std::span<const uint8_t> body) {
    NetworkManager::AddEvent(id, std::make_shared<ByteBuffer>(body));
}

void SocketClient::OnWrite(const TcpEvent& e) {
    if (e.error) {
        OnDisconnected(DisType::Disconnect, "OnWrite--->>> " + e.error.message());
        return;
    }
    // The event's buffer has no body; it only carries the sendTime of the finished write.
    auto buffer = std::make_shared<ByteBuffer>();
    buffer->sendTime = e.state;
    NetworkManager::AddEvent(Protocal::SendSucceed, std::move(buffer));
}

// Reached from the main thread by a failed connect or send and from the I/O thread by completions.
// Closing precedes the event, so a receiver finds the old connection already released. The code is
// sent twice: DisType::Disconnect, for example, queues event 103 with a buffer made from 103.
void SocketClient::OnDisconnected(DisType dis, const std::string& msg) {
    Engine::Log::Error("Connection was closed by the server:>" + msg + " Distype:>" + std::string(DisTypeName(dis)));
    Close(false);
    const int32_t code = dis == DisType::Exception ? Protocal::Exception : Protocal::Disconnect;
    NetworkManager::AddEvent(code, ByteBuffer::OfCode(uint16_t(code)));
}

}  // namespace Corvane
