#pragma once
// What the SDK bridge calls outside itself: the network manager (login, bind, pay report, socket
// close, login state, launch steps), the scene states, the scripts' XGame module, the launch
// log, the application and the loading texts. EngineSdkHost reaches the real ones; tests and
// the fuzz target use RecordingSdkHost. Main thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/CallBack.h"
#include "framework/core/ScriptHost.h"

namespace Corvane {

class ISdkHost {
public:
    virtual ~ISdkHost() = default;
    virtual void Login(const std::string& data) = 0;  // NetworkManager.Login(data, "0", 0)
    virtual void Bind(int32_t type, const std::string& token) = 0;
    virtual void PaySend(int32_t type, const std::string& uid, const std::string& serverId,
                         const std::string& order) = 0;
    virtual void CloseSocket() = 0;  // NetworkManager.Close
    virtual bool LoggedIn() = 0;     // SocketClient.loggedIn
    virtual void PostLaunch(int32_t step) = 0;
    // The scene state change; `completion` runs once the login scene is up.
    virtual void SetScene(const std::string& name, CallBack completion) = 0;
    // XGame.<func>(args...); a missing function is logged by the script host.
    virtual void CallXGame(std::string_view func, const ScriptValues& args) = 0;
    virtual void PostStart() = 0;  // the launch log "start"
    virtual void PostStop() = 0;   // the launch log "stop"
    virtual void Quit() = 0;       // ends the application
    virtual void OpenUrl(const std::string& url) = 0;
    // Loading text 100018 with the server id for {0}.
    virtual std::string ServerName() = 0;
};

class EngineSdkHost final : public ISdkHost {
public:
    void Login(const std::string& data) override;
    void Bind(int32_t type, const std::string& token) override;
    void PaySend(int32_t type, const std::string& uid, const std::string& serverId,
                 const std::string& order) override;
    void CloseSocket() override;
    bool LoggedIn() override;
    void PostLaunch(int32_t step) override;
    void SetScene(const std::string& name, CallBack completion) override;
    void CallXGame(std::string_view func, const ScriptValues& args) override;
    void PostStart() override;
    void PostStop() override;
    void Quit() override;
    void OpenUrl(const std::string& url) override;
    std::string ServerName() override;
};

// Notes every call as one line ("Login(data)", "XGame.PayCompletedVQ(false, o, x)"...), keeps
// the scene completion for the test to run, and answers LoggedIn and ServerName from its fields.
class RecordingSdkHost : public ISdkHost {
public:
    void Login(const std::string& data) override { Note("Login(" + data + ")"); }
    void Bind(int32_t type, const std::string& token) override;
    void PaySend(int32_t type, const std::string& uid, const std::string& serverId,
                 const std::string& order) override;
    void CloseSocket() override { Note("CloseSocket"); }
    bool LoggedIn() override { return loggedIn; }
    void PostLaunch(int32_t step) override { Note("PostLaunch(" + std::to_string(step) + ")"); }
    void SetScene(const std::string& name, CallBack completion) override;
    void CallXGame(std::string_view func, const ScriptValues& args) override;
    void PostStart() override { Note("PostStart"); }
    void PostStop() override { Note("PostStop"); }
    void Quit() override { Note("Quit"); }
    void OpenUrl(const std::string& url) override { Note("OpenUrl(" + url + ")"); }
    std::string ServerName() override { return serverName; }

    void Note(std::string line) { calls.push_back(std::move(line)); }
    // Runs and drops the kept scene completion; false when there is none.
    bool CompleteScene();

    bool loggedIn = false;
    std::string serverName = "S1";
    CallBack sceneCompletion;
    std::vector<std::string> calls;
};

}  // namespace Corvane
