/*
 * Drives the network once per frame: Update posts queued launch steps, hands socket events on,
 * sends waiting messages and then handles responses. AddEvent, AddMessage and QueueLaunchStep only
 * append under a lock, m_lockObject for events and launch steps and m_lockMessage for messages;
 * posting, dispatching and sending happen after the lock is released. An event travels as a
 * SocketEvent, whose Dispatch calls the Lua function and closes the buffer afterwards. The socket
 * client is created on first use and released in OnDestroy.
 */
#include "net/NetworkManager.h"

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

#include <map>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/lua/LuaValue.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/StartUpCommand.h"
#include "framework/lua/LuaManager.h"
#include "net/ByteBufferBinding.h"
#include "net/NetCodes.h"
#include "net/NetTime.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

// Calls Network.<func> in the Lua host. A missing function is logged by the host and counts as
// handled; an error raised by the script comes back as its message.
std::optional<std::string> CallNetwork(std::string_view path, std::span<const Engine::LuaValue> args) {
    auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    // Without a running Lua host the event is dropped and counts as handled.
    if (host == nullptr || host->State() == nullptr) return std::nullopt;
    Engine::LuaCallResult result = host->CallFunctionArgs(path, args);
    if (result.status == Engine::LuaCallStatus::Error) return std::move(result.error);
    return std::nullopt;
}

}  // namespace

void SocketEvent::Dispatch() {
    // Declared outside the inner block so that the message outlives it: the buffer is closed
    // first, and only then does the exception leave.
    std::optional<std::string> error;
    {
        // Closed once the script returns, whatever it did; Lua reads the body inside the call.
        struct CloseAfter {
            ByteBuffer* buffer;
            ~CloseAfter() {
                if (buffer) buffer->Close();
            }
        } closeAfter{buffer.get()};
        switch (code) {
            case Protocal::SendSucceed: {
                const Engine::LuaValue args[] = {buffer ? buffer->sendTime : 0};
                error = CallNetwork("Network.OnSocketSendSucceed", args);
                break;
            }
            // Not passed to Lua; a buffer that came with it is still closed.
            case Protocal::ReSend:
                break;
            case Protocal::Connect:
                NetworkManager::CloseConnectPage();
                [[fallthrough]];
            default: {
                // The pusher holds its own shared_ptr, so a script that keeps the object has a
                // live but closed buffer after the call, and reads or writes on it are refused.
                const Engine::LuaValue args[] = {
                    code, Engine::LuaValue::FromPusher([b = buffer](lua_State* L) { PushByteBuffer(L, b); })};
                error = CallNetwork("Network.OnSocket", args);
                break;
            }
        }
    }
    if (error) throw std::runtime_error("socket event " + std::to_string(code) + ": " + *error);
}

void NetworkManager::BindStartUp() {
    StartUpCommand::BindManager<NetworkManager>(ManagerName::Network);
    Reconnection::RegisterPrefabType();
    // The static adds the binder once, however often BindStartUp runs; the two registrations above
    // are repeated on each call.
    static const bool bound = [] {
        LuaManager::AddBinder(BindByteBuffer);
        return true;
    }();
    (void)bound;
}

// The two locks are taken one after the other, never together, so no lock order has to be kept
// here.
void NetworkManager::ResetQueues() {
    {
        std::lock_guard lock(m_lockObject);
        mEvents.clear();
        pendingLaunch_.clear();
    }
    ActiveDisconnect = false;
    std::lock_guard lock(m_lockMessage);
    mMessages.clear();
}

Reconnection* NetworkManager::ShowConnectPage(ReConType type) {
    // A RepeatLogin request sets this flag below, and from then on further requests are ignored
    // until it is cleared, as ResetQueues does.
    if (ActiveDisconnect) return nullptr;
    if (type == ReConType::RepeatLogin) ActiveDisconnect = true;
    Reconnection* window = Reconnection::Instance();
    if (window != nullptr && window->State()) {
        // Compared before Type is overwritten, since afterwards both sides would be equal. With a
        // window open at value 1, a request of value 2 refreshes it, while 1 or 0 only stores the
        // type and returns null.
        const bool higher = static_cast<int32_t>(type) > static_cast<int32_t>(Reconnection::Type);
        Reconnection::Type = type;
        if (!higher) return nullptr;
        window->RefreshUI();
        return window;
    }
    Reconnection::Type = type;
    XUIManager* ui = XUIManager::Instance();
    XUIBaseWindow* page = ui ? ui->ShowTips(Reconnection::kPageName) : nullptr;
    auto* shown = dynamic_cast<Reconnection*>(page);
    if (page != nullptr && shown == nullptr)
        Engine::Log::Error(std::string(Reconnection::kPageName) + " has no reconnection window");
    return shown;
}

void NetworkManager::CloseConnectPage() {
    Reconnection* window = Reconnection::Instance();
    if (window != nullptr && window->State()) window->Close();
    // The hook runs even when no window was open.
    if (closeConnectPage) closeConnectPage();
}

void NetworkManager::AddEvent(int32_t code, std::shared_ptr<ByteBuffer> buffer) {
    std::lock_guard lock(m_lockObject);
    mEvents.emplace_back(code, std::move(buffer));
}

void NetworkManager::AddMessage(std::shared_ptr<ByteBuffer> buffer) {
    std::lock_guard lock(m_lockMessage);
    mMessages.push_back(std::move(buffer));
}

SocketClient& NetworkManager::GetSocketClient() {
    if (!socket) socket = std::make_unique<SocketClient>(resolver);
    return *socket;
}

void NetworkManager::SendMessage(ByteBuffer& buffer) { GetSocketClient().SendMessage(buffer); }

void NetworkManager::SendConnect() {
    Engine::Log::Info("NetWork SendConnect:" + SendConnectTime());
    GetSocketClient().SendConnect();
}

void NetworkManager::Close() { GetSocketClient().Close(false); }

void NetworkManager::OnInit() { CallMethod("Start", {}); }

void NetworkManager::Unload() { CallMethod("Unload", {}); }

std::optional<ScriptValues> NetworkManager::CallMethod(std::string_view func, std::span<const ScriptValue> args) {
    return UtilLua::CallMethod("Network", func, args);
}

// Sends at once, past the mMessages queue. The body is empty, so the frame is the header alone,
// with a total length of 8.
void NetworkManager::OnHeart() {
    if (!SocketClient::loggedIn) return;
    ByteBuffer buffer;
    buffer.WriteMessage(10000, {});
    SendMessage(buffer);
}

// The last interface with an address wins: if lo is listed before wlan0 and both have one, wlan0's
// is returned. The result is empty when the list cannot be read or no interface has an address.
std::string NetworkManager::GetIP() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "";
    // Interfaces in the order they first appear, each with its first IPv4 or IPv6 address.
    std::vector<std::string> order;
    std::map<std::string, std::string> first;
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_name == nullptr) continue;
        const std::string name = a->ifa_name;
        if (!first.contains(name)) {
            order.push_back(name);
            // Inserts an empty entry that marks the name as seen, so order holds it once even if
            // this record has no address.
            first[name];
        }
        if (a->ifa_addr == nullptr || !first[name].empty()) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        char host[NI_MAXHOST];
        const socklen_t size = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        // NI_NUMERICHOST gives the address as digits without a name lookup. On failure the entry
        // stays empty, so a later record of the same interface can still fill it.
        if (::getnameinfo(a->ifa_addr, size, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0) first[name] = host;
    }
    ::freeifaddrs(list);
    std::string address;
    for (const std::string& name : order)
        if (!first[name].empty()) address = first[name];
    return address;
}

void NetworkManager::PostLaunch(int32_t steps, std::string_view /*name*/) {
    {
        std::lock_guard lock(m_lockObject);
        // Awake writes mainThread_ under this same lock. A step from another thread waits in
        // pendingLaunch_ until Update posts it.
        if (std::this_thread::get_id() != mainThread_) {
            pendingLaunch_.push_back(steps);
            return;
        }
    }
    PostLaunchNow(steps);
}

void NetworkManager::PostLaunchNow(int32_t steps) {
    auto* net = dynamic_cast<NetworkManager*>(
        AppFacade::Instance().GetManager<Engine::Component>(ManagerName::Network));
    if (net == nullptr) {
        Engine::Log::Warning("launch step " + std::to_string(steps) + " not sent: no network manager");
        return;
    }
    // The qualified call reaches the base version; a plain PostLaunch would come back here from
    // the main thread and recurse without end.
    net->NetworkManagerHttp::PostLaunch(steps, "");
}

void NetworkManager::CloseSocket() { GetSocketClient().Close(false); }

void NetworkManager::QueueLaunchStep(int32_t steps) {
    std::lock_guard lock(m_lockObject);
    pendingLaunch_.push_back(steps);
}

std::vector<int32_t> NetworkManager::PendingLaunchSteps() {
    std::lock_guard lock(m_lockObject);
    return pendingLaunch_;
}

void NetworkManager::Awake() {
    {
        std::lock_guard lock(m_lockObject);
        // Recorded before anything else, so that PostLaunch can tell this thread from the others.
        mainThread_ = std::this_thread::get_id();
    }
    ip = GetIP();
    AppConstLua::Ip = ip;
    Engine::Log::Error(ip + "---------------------" + "V4");
    GetSocketClient().OnRegister();
    StartHttp();
    // Not yet registered while it wakes: its own step goes straight to its telemetry.
    NetworkManagerHttp::PostLaunch(LaunchStep::NetworkStarted, "");
    Engine::Log::Info("NetworkManager start:" + NetLogTime());
}

void NetworkManager::OnDestroy() {
    EndHttp();
    // Tests the member instead of calling GetSocketClient, which would create a client only to
    // remove it.
    if (socket) socket->OnRemove();
    socket.reset();
    Engine::Log::Info("~NetworkManager was destroy");
}

// Sending comes after dispatching, so a message that a handler queues can leave in the same frame.
void NetworkManager::Update() {
    PostPendingLaunchSteps();
    DispatchEvents();
    SendQueuedMessages();
    HandleResponses();
}

void NetworkManager::PostPendingLaunchSteps() {
    std::vector<int32_t> steps;
    {
        std::lock_guard lock(m_lockObject);
        // The swap empties the queue in one step, so other threads can go on queuing while the
        // steps are posted; what they add waits for the next call.
        steps.swap(pendingLaunch_);
    }
    for (int32_t step : steps) PostLaunchNow(step);
}

std::optional<NetworkManager::Event> NetworkManager::TakeEvent() {
    std::lock_guard lock(m_lockObject);
    if (mEvents.empty()) return std::nullopt;
    Event e = std::move(mEvents.front());
    mEvents.pop_front();
    return e;
}

size_t NetworkManager::EventCount() {
    std::lock_guard lock(m_lockObject);
    return mEvents.size();
}

void NetworkManager::DispatchEvents() {
    // Two rounds: the events found, then those that arrived while they were dispatched (a failed
    // send inside a handler, the socket's own). A handler that keeps feeding itself cannot hold
    // the frame: what the second round adds waits for the next frame.
    for (int round = 0; round < 2; ++round) {
        // The count is fixed when the round starts. With 3 events found and 2 added by their
        // handlers, round one takes 3 and round two takes 2; anything those 2 add stays queued.
        for (size_t n = EventCount(); n > 0; --n) {
            std::optional<Event> e = TakeEvent();
            // The queue can be shorter than counted, for instance when a handler calls
            // ResetQueues.
            if (!e) break;
            facade()->SendMessageCommand(std::string(NotiConst::DISPATCH_MESSAGE),
                                         std::shared_ptr<ISocketEvent>(
                                             std::make_shared<SocketEvent>(e->first, std::move(e->second))));
        }
    }
    const size_t waiting = EventCount();
    // Warns once for a run of frames that end with events left over; a frame that ends with none
    // arms the warning again.
    if (waiting > 0 && !deferLogged_) {
        Engine::Log::Warning("NetworkManager: " + std::to_string(waiting) +
                             " socket events added while dispatching wait for the next frame");
    }
    deferLogged_ = waiting > 0;
}

void NetworkManager::SendQueuedMessages() {
    // Checked again before each message, so if the login state drops midway the rest stay queued.
    while (SocketClient::loggedIn) {
        std::shared_ptr<ByteBuffer> buffer;
        {
            std::lock_guard lock(m_lockMessage);
            if (mMessages.empty()) return;
            buffer = std::move(mMessages.front());
            mMessages.pop_front();
        }
        if (buffer) SendMessage(*buffer);
    }
}

}  // namespace Corvane
