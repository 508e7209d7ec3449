#pragma once
// The framework manager "NetworkManager": owner of the game server's socket and of the system's
// network channels. The socket half: the locked event queue the socket's completions fill, the
// per-frame step that empties it on the main thread as "DispatchMessage" commands (SocketCommand
// hands each event to the scripts through SocketEvent), the outgoing message queue, the hand-off
// of launch steps raised on worker threads, and the manager's start and end.
//
// Lock order: a socket completion holds the client's lock, then takes the event lock inside
// AddEvent; the step never holds the event lock while it dispatches, sends or calls the scripts.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/tcp/Resolver.h"
#include "framework/core/ScriptHost.h"
#include "framework/facade/Base.h"
#include "framework/facade/SocketCommand.h"
#include "net/ByteBuffer.h"
#include "net/NetworkManagerHttp.h"
#include "net/Reconnection.h"
#include "net/SocketClient.h"

namespace Corvane {

// One dequeued socket event as the body of "DispatchMessage": the scripts' side of SocketCommand.
//   101: closes the reconnection window first, then as any other code;
//   100001: Network.OnSocketSendSucceed(sendTime);
//   100002: nothing;
//   any other (102, 103, 100003, every server id): Network.OnSocket(code, buffer).
// The buffer is closed once the script returns, also when it raised an error; an error raised by
// the script is thrown on (std::runtime_error) so that it ends the frame's step.
class SocketEvent final : public ISocketEvent {
public:
    SocketEvent(int32_t code, std::shared_ptr<ByteBuffer> buffer) : code(code), buffer(std::move(buffer)) {}
    void Dispatch() override;

    const int32_t code;
    const std::shared_ptr<ByteBuffer> buffer;
};

// The HTTP half (requests, replies, login, telemetry) is the base class; this class adds the socket.
class NetworkManager : public NetworkManagerHttp {
public:
    using Event = std::pair<int32_t, std::shared_ptr<ByteBuffer>>;

    // ---- Socket half ----

    // The queues live for the process; every access is under its lock.
    static inline std::mutex m_lockObject;  // mEvents and the pending launch steps
    static inline std::deque<Event> mEvents;
    static inline std::mutex m_lockMessage;
    static inline std::deque<std::shared_ptr<ByteBuffer>> mMessages;

    // Makes the start-up command add this manager under "NetworkManager", and the Lua host bind
    // the byte buffer for the scripts.
    static void BindStartUp();
    // Empties the queues and the pending launch steps, and clears ActiveDisconnect (for a fresh world).
    static void ResetQueues();
    // The resolver sockets made from now on use (the system's when null): tests script it.
    static inline std::shared_ptr<Engine::Tcp::IResolver> resolver;
    // ---- Reconnection window ----

    // Set by a repeated login: from then on for the rest of the run no window is shown.
    static inline bool ActiveDisconnect = false;
    // Shows the window for `type`, or moves a shown one to a higher kind. Answers the window
    // when it was shown or refreshed; null when nothing is shown anew (a lower or equal kind is
    // only recorded, after a repeated login nothing shows, or the page is missing).
    static Reconnection* ShowConnectPage(ReConType type);
    static Reconnection* ShowConnectPage(int32_t type) { return ShowConnectPage(static_cast<ReConType>(type)); }
    // Closes a shown window and gives it back to the pool; also run before the scripts see event
    // 101. Nothing when none shows.
    static void CloseConnectPage();
    // Told after every CloseConnectPage (tests watch when the close happens); nothing when unset.
    static inline std::function<void()> closeConnectPage;

    // Any thread: appends to the event queue.
    static void AddEvent(int32_t code, std::shared_ptr<ByteBuffer> buffer);
    // Any thread: appends to the outgoing queue, sent by the step while logged in.
    static void AddMessage(std::shared_ptr<ByteBuffer> buffer);

    // The socket, made on first use and kept for the manager's life.
    SocketClient& GetSocketClient();

    void SendMessage(ByteBuffer& buffer);
    // Logs "NetWork SendConnect:" with the local time, then connects to the stored address.
    void SendConnect();
    void Close();
    bool IsLoginIn() const { return SocketClient::loggedIn; }

    void OnInit();  // Network.Start
    void Unload();  // Network.Unload
    // Network.<func>(args...) through the script host; nullopt when nothing ran.
    std::optional<ScriptValues> CallMethod(std::string_view func, std::span<const ScriptValue> args);
    void ReSend() {}
    void SendBattleMessage(ByteBuffer&) {}
    void RR(int32_t /*serverId*/, int32_t /*languageType*/) {}
    // Sends the frame 10000 with an empty body while logged in.
    void OnHeart();

    // The device's local address: the first IPv4 or IPv6 unicast address of the last network
    // interface that has one; "" when none.
    static std::string GetIP();
    std::string ip;

    // Reports one launch step. Off the main thread it is handed to the main thread, which posts
    // it in its next step; on the main thread it is posted at once.
    static void PostLaunch(int32_t steps, std::string_view name);
    // The launch steps handed over and not yet posted, in order.
    static std::vector<int32_t> PendingLaunchSteps();

    // Start: the address into `ip` and AppConstLua.Ip, the socket's accumulator, launch step 5001.
    void Awake() override;
    // End: the socket released.
    void OnDestroy() override;
    // The per-frame step: pending launch steps, socket events, queued messages, HTTP replies.
    void Update() override;

    // The step's second phase on its own: every queued event, and those the dispatches add; what
    // those add in turn waits for the next frame.
    void DispatchEvents();

private:
    static std::optional<Event> TakeEvent();
    static size_t EventCount();
    void PostPendingLaunchSteps();
    void SendQueuedMessages();

    std::unique_ptr<SocketClient> socket;
    bool deferLogged_ = false;  // the "waits for the next frame" line, once per run of frames

    static inline std::vector<int32_t> pendingLaunch_;  // guarded by m_lockObject
    static inline std::thread::id mainThread_;          // guarded by m_lockObject

    // Posts one launch step now through the registered manager's telemetry request (main thread).
    static void PostLaunchNow(int32_t steps);

protected:
    // The HTTP half's services: the socket closed by a re-login, steps raised off the main thread.
    void CloseSocket() override;
    void QueueLaunchStep(int32_t steps) override;
};

}  // namespace Corvane
