#pragma once
// A world with the framework started (the real Lua host, the network manager), a loopback game
// server, and a Lua `Network` module that writes down what it is handed:
//   seen: "<code>:<body>" per Network.OnSocket (101 as "101"; 102/103 as "<code>:<ReadShort>"),
//   "sent:<sendTime>" per Network.OnSocketSendSucceed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/tcp/Resolver.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/StartUpCommand.h"
#include "framework/lua/LuaManager.h"
#include "net/NetworkManager.h"

namespace Corvane::NetTest {

inline constexpr const char* kNetworkModule = R"(
Network = {}
seen = {}
calls = {}
function Network.OnSocket(code, buffer)
  if failOn == code then error("handler failed on purpose") end
  if code == 101 then
    seen[#seen + 1] = "101"
  elseif code == 102 or code == 103 then
    seen[#seen + 1] = code .. ":" .. buffer:ReadShort()
  else
    seen[#seen + 1] = code .. ":" .. buffer:ReadBuffer()
  end
end
function Network.OnSocketSendSucceed(sendTime) seen[#seen + 1] = "sent:" .. sendTime end
function Network.Start() calls[#calls + 1] = "Start" end
function Network.Unload() calls[#calls + 1] = "Unload" end
function Network.Twice(x) return x * 2 end
)";

class NetFixture : public ::testing::Test {
protected:
    NetFixture() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        NetworkManager::ResetQueues();
        SocketClient::loggedIn = false;
        resolver->addresses["127.0.0.1"] = {{"127.0.0.1", Engine::Tcp::AddressFamily::InterNetwork}};
        NetworkManager::resolver = resolver;
        NetworkManager::closeConnectPage = nullptr;
        LuaManager::BindStartUp();
        NetworkManager::BindStartUp();
        for (auto name : {ManagerName::Sound, ManagerName::Thread})
            StartUpCommand::BindManager(name, [](Facade&, std::string_view) {});
        facade.StartUp();
        net = facade.GetManager<NetworkManager>(ManagerName::Network);
        lua = facade.GetManager<LuaManager>(ManagerName::Lua);
        EXPECT_TRUE(lua->State()->DoString(kNetworkModule).Ok());
    }
    ~NetFixture() override {
        NetworkManager::closeConnectPage = nullptr;
        NetworkManager::resolver = nullptr;
        if (net) net->Close();
        NetworkManager::ResetQueues();
    }

    std::string Lua(const std::string& expr) {
        auto r = lua->State()->DoString("return tostring(" + expr + ")");
        return r.values.empty() ? "<none>" : std::string(r.values[0].AsString());
    }
    std::vector<std::string> Seen() {
        std::vector<std::string> out;
        const int n = std::stoi(Lua("#seen"));
        for (int i = 1; i <= n; ++i) out.push_back(Lua("seen[" + std::to_string(i) + "]"));
        return out;
    }
    static size_t Queued() {
        std::lock_guard lock(NetworkManager::m_lockObject);
        return NetworkManager::mEvents.size();
    }
    // Waits (without running frames) until the condition holds; false after 10 s.
    static bool WaitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs frames until Lua has seen `count` entries; false after 10 s.
    bool FramesUntilSeen(size_t count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Seen().size() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            world.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The launch steps posted so far, in order (the log line of the HTTP half's stand-in).
    std::vector<int> PostedLaunchSteps() const {
        std::vector<int> out;
        for (const auto& e : log.entries())
            if (e.message.rfind("launch step ", 0) == 0) out.push_back(std::stoi(e.message.substr(12)));
        return out;
    }
    // Connects and waits until both ends hold the session (what the server is asked to push
    // reaches it).
    void Connect() {
        const size_t accepted = server.Snapshot().accepted;
        net->GetSocketClient().ConnectServer("127.0.0.1", server.Port());
        ASSERT_TRUE(WaitFor([] { return SocketClient::loggedIn.load(); }));
        ASSERT_TRUE(server.WaitUntil([&](const Loop::GameServer::Stats& s) { return s.accepted > accepted; }));
    }

    Engine::LogCapture log;
    Engine::TestWorld world;
    AppFacade& facade = AppFacade::Instance();
    std::shared_ptr<Engine::Tcp::StaticResolver> resolver = std::make_shared<Engine::Tcp::StaticResolver>();
    Loop::GameServer server;
    NetworkManager* net = nullptr;
    LuaManager* lua = nullptr;
};

}  // namespace Corvane::NetTest
