#pragma once
// What the client program is started with: a small settings file ("key = value" lines, '#'
// comments) and command-line flags, a flag overriding the file. Paths in a settings file are
// taken relative to the file's folder.
//
//   data = <folder>          writable data folder (local store, downloaded files)
//   package = <folder>       the package's bundle folder (bundles, script bundles)
//   server = <key>           the server key of the server table
//   debug = on|off           debug switches and the engine log
//   frameRate = <n>          frames per second of the loop (1 to 240)
//   language = <id>          the entered language
//   demoLogin = on|off       stand in for the login page: it hands a login reply to the game
//                            manager and takes every patch offer
//   demoState = <n>          the status of the demo's own login reply (0 = success)
//   demoNotice = <text>      the notice text the stand-in network manager reports
//   loginReply = <path>      a file with the login reply to hand over instead of the demo's own
//   login = reply|server|sdk|screen
//                            reply, server, sdk: the stand-in logs in; its login reply is handed
//                            over as above (reply), or asked of the server record's login address
//                            over HTTP as the login page asks (server), with the login data of the
//                            SDK bridge's login (sdk: needs sdkScenario). screen: the login screen
//                            alone logs in through the SDK bridge (needs sdkScenario)
//   agree = on|off           click the consent panel's agree button whenever it shows
//   area = <n>               the publishing area (1 to 18)
//   sdk = on|off             the SDK switch
//   sdkScenario = <key>|<path>|none
//                            a scenario of the desktop SDK simulator: the SDK bridge is placed in
//                            the launch scene over the simulator. A key (letters, digits, '_',
//                            '-') names <key>.json of tools/sdksim/scenarios or content/demo; a
//                            value with a '/' or ending in ".json" is a file; none: no bridge
//   update = on|off          the update flow (remote bundles): check the reply's resource server
//   loginKey = <text>        the login requests' signing key (a secret: never printed or logged)
//   httpServer = demo|record|<http://host:port>
//                            demo: the loopback HTTP and game servers start in the program on
//                            ports the system picks and the server record points at them; record:
//                            the server record's addresses as they are; an address: the server
//                            record points at that server
//   gameServer = demo|<host:port>
//                            the game server the demo HTTP server's login reply names: the
//                            program's own (demo) or another (needs httpServer = demo)
//   hotUpdate = <folder>     the hot-update set the demo HTTP server serves under "/res"
//                            (default: the folder "hotupdate" beside the package folder)
//   pauseListener = <path>   a Lua function path called on pause and resume (repeatable)
//   quitListener = <path>    a Lua function path called at quit (repeatable)
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::Client {

struct ClientSettings {
    std::string dataFolder;
    std::string packageFolder;
    std::string server = "demo";
    bool debug = true;
    int frameRate = 60;
    int32_t language = 1;
    bool demoLogin = true;
    int32_t demoState = 0;
    std::string demoNotice;
    std::string loginReply;  // the file's path; empty: the demo's own reply
    bool loginFromServer = false;
    bool loginFromSdk = false;
    int32_t area = 1;
    bool sdk = true;
    std::string sdkScenario;  // the file's path; empty: no SDK bridge
    std::string sdkScenarioName;  // as given (a key or the path), for the progress line
    bool loginOnScreen = false;   // login = screen
    bool agree = false;
    bool update = false;
    std::string loginKey;  // a secret: never printed or logged
    // Where the HTTP and game servers are; empty = the program's own (demo mode).
    enum class HttpServers { Demo, Record, Given };
    HttpServers httpServers = HttpServers::Demo;
    std::string httpServer;  // with Given: "http://host:port"
    std::string gameServer;  // "host:port"; empty: the program's own
    std::string hotUpdateFolder;
    std::vector<std::string> pauseListeners;
    std::vector<std::string> quitListeners;

    // Run control: stop after this many frames (as fast as possible), or once the scene state
    // or hand-over function of this name is reached; without either the loop runs at the frame
    // rate until the application quits.
    // `untilStep` names a progress step instead (ClientProgress).
    std::optional<int64_t> frames;
    std::string untilState;
    std::string untilStep;
};

// Reads flags (and the settings file they name with --settings). Nothing, with `error` naming
// the file or flag and what is wrong, on a bad file, an unknown key or flag, or a bad value.
std::optional<ClientSettings> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
// The folders whose <key>.json a scenario key names, in the order searched.
std::vector<std::string> ScenarioFolders();
// Applies one settings file on top of `settings`.
bool ReadSettingsFile(const std::string& path, ClientSettings& settings, std::string& error);

}  // namespace Corvane::Client
