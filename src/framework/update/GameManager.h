#pragma once
// The framework manager "GameManager": carries the program from the login reply to a running Lua
// state. It reads the reply into the settings, clears the resource state, copies the package's
// file list on first run, checks the resource server for newer files, offers them to the login
// page, downloads the changed ones through the download queue and records the new file list and
// versions, then reloads the language and starts Lua. Main thread.
//
//   network.SetTokenCallback(...)        // installed by the manager when first enabled
//   OnGetToken(reply)                    // -> CheckExtractResource -> OnExtractResource?
//                                        //    -> CheckUpdateResource -> UPDATE_SUBMIT offer
//   offer.callback()                     // -> OnUpdateResource -> OnResourceInited
//
// Every downloaded file is checked against its listed MD5 before it replaces the old one, and
// every listed path is confined to the data folder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/core/CallBack.h"
#include "framework/core/NotiData.h"
#include "framework/facade/Base.h"
#include "framework/facade/NetworkServices.h"
#include "framework/update/UpdateTypes.h"

namespace Corvane {

class ThreadManager;

// Text keys to text values in order of first appearance; setting a present key replaces its value
// in place. The order reaches bytes: the file list and the queue.
class OrderedTextMap {
public:
    using Item = std::pair<std::string, std::string>;
    void Set(const std::string& key, std::string value);
    const std::string* Find(const std::string& key) const;
    const std::vector<Item>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear();

private:
    std::vector<Item> items_;
    std::unordered_map<std::string, size_t> index_;
};

// What the manager calls in the start-up and in parts built later; bound at start-up. An unbound
// entry (or a null answer) is skipped.
struct GameManagerServices {
    std::function<INetworkState*()> network;    // the network manager
    std::function<ILaunchServices*()> sdk;      // the SDK bridge
    std::function<void()> reviewServerRecord;   // review mode: the current server record's SysUrl = LoginUrl
    std::function<void()> loadServerConfig;     // the server table read again after an update
};

class GameManager : public Manager {
public:
    // Launch-step codes reported through the network manager.
    enum LaunchStep : int32_t {
        kTokenAccepted = 5005,
        kExtractStart = 5006,
        kExtractDone = 5007,
        kCheckStart = 5008,
        kDownloadStart = 5009,
        kFirstFileDone = 5010,
        kFirstDownloadError = 5011,
        kAllFilesDone = 5012,
        kTokenEmpty = 5029,
        kTokenStatus3 = 5033,
        kTokenStatus4 = 5034,
        kTokenOther = 5035,
        kTokenStatus5 = 5037,
    };
    static constexpr int kRewriteEvery = 31;   // completions between two rewrites of "files.txt"
    static constexpr int kFixProgressEvery = 11;  // fix mode: progress and a frame every this many lines

    // Makes the start-up command add this manager under "GameManager".
    static void BindStartUp();
    static void BindServices(GameManagerServices services);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The login reply: the settings it carries, launch steps, the connection-error event, and the
    // resource start for status 0 and 3.
    void OnGetToken(const std::string& data);
    // Clears the resource state, then starts the first-run extraction or the update check.
    void CheckExtractResource();
    // Config tables, object pool, the Lua state (replaced when started), bundle caches.
    void ClearAssetBundle();
    Engine::Routine OnExtractResource();
    // Reads `infile` with a web request, writes the bytes to `outfile`, waits a frame, calls back.
    Engine::Routine OnExtractAndroidResource(std::string infile, std::string outfile, CallBack callback);
    // Reloads the language and starts Lua: the end of the update flow.
    void OnResourceInited();
    // The Lua start, "Logic/Network", `Network.Start`, "Game/XGame", UPDATE_OVER; false, with
    // nothing after the host's start done, when the host could not start (no `Main`).
    bool OnInitialize();
    void OnLuaReadyedOK();
    void OnPoolGetElement(std::string_view obj);
    void OnPoolPushElement(std::string_view obj);

    // The update check of one login.
    Engine::Routine CheckUpdateResource();
    // Checks one version document: fills `info`, `updateFileUrl` and `updateFiles`.
    Engine::Routine CheckBaseResource(std::string remoteUpdateUrl, std::string currVersion, std::string packageVersion,
                                      UpdateSubmitInfo* info, std::string dataPath, const OrderedTextMap* currMd5,
                                      OrderedTextMap* updateFileUrl, std::function<void(std::string)> versionCallback,
                                      bool isFixMode);
    // The download run: queues every file, follows the completions, rewrites "files.txt".
    Engine::Routine OnUpdateResource(std::string outfile, OrderedTextMap updateFileUrl, CallBack callback);
    // Queues one "UpdateDownload" job (with the listed MD5 the file must have).
    void BeginDownload(const std::string& url, const std::string& file);
    void OnThreadCompleted(const NotiData& data);
    void OnUpdateFailed(const std::string& file);

    int32_t dataPathLength = 0;
    std::vector<std::string> downloadFiles;  // the lines of the next "files.txt"
    OrderedTextMap updateFiles;              // relative path -> remote MD5 of every queued file
    int32_t updateCompleted = 0;
    bool oneCompleted = false;
    bool updateError = false;
    bool errorLaunch = false;
    // The records of the current check.
    OrderedTextMap currMd5;        // relative path -> MD5 of the local list
    OrderedTextMap updateFileUrl;  // local file -> remote address
    UpdateSubmitInfo info1;        // the main document's offer
    UpdateSubmitInfo info2;        // the language document's offer

private:
    static GameManagerServices& Services();
    static INetworkState* Network();
    static void PostLaunch(int32_t step);
    static Corvane::ThreadManager* Queue();
    static bool WriteFileList(const std::string& outfile, const std::vector<std::string>& lines);
    // The MD5 of the package copy of a listed file (read with a web request on Android); empty
    // when it cannot be read.
    Engine::Routine PackageMd5(std::string relativePath, std::string* md5);

    bool tokenInstalled_ = false;
    uint64_t runGeneration_ = 0;  // one per login's flow; the jobs of an earlier one are not counted
};

}  // namespace Corvane
