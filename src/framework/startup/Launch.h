#pragma once
// The launch component, on an object of engine scene 0: at creation it copies its entered
// settings into the settings record, logs the device, and enters the scene state "Launch"; at its
// start it registers the game core (and with it the framework managers), enters "Login" and reads
// the server table. It keeps the current server record and the scripts' pause and quit listeners
// for the whole run. Main thread.
//
// The settings must be set before the component wakes: add it to an inactive object, set them,
// then activate the object.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/http/HttpClient.h"
#include "engine/core/MonoBehaviour.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/FieldAttributes.h"
#include "framework/startup/ServerInfo.h"

namespace Corvane {

class Launch : public Engine::MonoBehaviour {
public:
    // The code of the connection-error event for a server key without a usable record.
    static constexpr int32_t kUnusableServerCode = 3;
    static constexpr int Delay = 150;  // unused

    // The running launch component, or null.
    static Launch* Instance() { return instance_.Get(); }

    // Entered settings.
    RunType runType = RunType::LocalResource;
    bool recordBattle = false;
    bool debugSkillRange = false;
    std::string currVersion = "1.0.0";
    std::string preVersion = "p1.0.0";
    int32_t languageType = 1;
    int32_t Area = 1;  // publishing area number
    static constexpr CNPopup kAreaAttr{"SDK渠道", 1, PublishingAreas::kDisplayNames};  // choice n: area n
    std::string langVersion = "1.0.0";
    bool debug = true;
    bool accessSdk = true;
    std::string Server;  // the server key
    bool useCacheLanguageType = true;

    std::vector<std::string> QuitCallBack;   // Lua function paths called at application quit
    std::vector<std::string> PauseCallBack;  // Lua function paths called on pause and resume
    std::optional<ServerInfo> CurrServerInfo;
    // The names of the launch log's signed values, in signing order.
    const std::array<std::string_view, 5> keys = {"path", "salt", "time-zone", "timestamp", "version"};

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Reads the server record of `AppConstLua::Server` from "server.lua" and the sprite-atlas
    // table, releasing both bundles. A table that does not read, or a key with no record, is
    // logged, raises the connection-error event and stops the start-up before the hand-over.
    void LoadServerConfig();
    // Append a Lua function path to the pause or quit list; a path listed already is not added
    // again (the scripts run their start again on a re-login).
    void AddListenerApplicationPause(const std::string& listener);
    void AddListenerApplicationQuit(const std::string& listener);
    // The launch log's "start" and "stop" events.
    void PostStart();
    void Quit();

    // The launch log of the event `type`: one signed JSON POST to the log service of the current
    // server record, through the launch log's client (LaunchLog::Sources). Nothing is sent up to
    // script version 4, in the editor, without a server record or without a client. The outcome
    // is only logged.
    Engine::Routine PostLog(std::string type);
    // A POST to the log service with its content type, signed; with its timestamp text. Needs the
    // current server record.
    std::pair<std::string, Engine::HttpRequest> GenerateRequest();
    // Sets the seven signed headers on the request and answers the signature (32 upper-case hex
    // digits). Needs the current server record.
    std::string GenerateSign(const std::string& time, Engine::HttpRequest& request);
    // `length` characters drawn uniformly from LaunchLog::Alphabet, by a generator seeded once
    // from the launch log's seed source.
    static std::string RandomStr(int length, bool useNum, bool useLow, bool useUpp, bool useSpe,
                                 const std::string& custom);

private:
    void CopySettings();
    void LogDevice();
    static inline Engine::Handle<Launch> instance_;
};

}  // namespace Corvane
