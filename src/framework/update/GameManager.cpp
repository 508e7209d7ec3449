/*
 * Takes the program from a login reply to running game scripts. An accepted reply fills the shared
 * settings and starts a chain of coroutines: copy the package's file list when the data folder is
 * missing or belongs to another major or minor version, compare remote lists with local checksums,
 * offer the changed files, and download them once the offer's callback is called. The changed
 * files and the lines of the local list are members shared by the check, the queue results and the
 * list's rewrites. Progress goes out as events and launch steps, and the chain ends by starting
 * the Lua host.
 */
#include "framework/update/GameManager.h"

#include <time.h>

#include <algorithm>
#include <any>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/UtcClock.h"
#include "engine/crypto/Md5.h"
#include "engine/files/AtomicFile.h"
#include "engine/http/HttpClient.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/config/ConfigManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/B_EventType.h"
#include "framework/core/EventManager.h"
#include "framework/core/NotificationConstant.h"
#include "framework/core/ObserverManager.h"
#include "framework/core/Util.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/facade/StartUpCommand.h"
#include "framework/language/LanguageManager.h"
#include "framework/lua/LuaManager.h"
#include "framework/update/FileList.h"
#include "framework/update/HotupdateInfo.h"
#include "framework/update/ThreadManager.h"
#include "framework/update/TokenData.h"
#include "framework/update/SafePath.h"

namespace Corvane {

namespace {

const std::string kFilesTxt(Util::ABListFileName);
const std::string kDownload(NotiConst::UPDATE_DOWNLOAD);
const std::string kError(NotiConst::UPDATE_ERROR);
constexpr size_t kLoggedListErrors = 8;  // per list; the rest are counted

// A missing part counts as 0, so a version of two parts compares as if its patch were 0.
int32_t Part(const std::vector<int32_t>& version, size_t index) {
    return index < version.size() ? version[index] : 0;
}

void RaiseState(UpdateMsgType type, float progress = 0) {
    EventManager::Notify(B_EventType::UPDATE_STATE, UpdateMsg{type, progress});
}

// The search continues in the source text behind each removed piece, so removing "_qz" turns
// "ab_qz_qz" into "ab" but "__qzqz" into "_qz". `piece` must not be empty, or the loop would never
// advance.
std::string RemoveAll(std::string text, std::string_view piece) {
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, start)) {
        out.append(text, start, at - start);
        start = at + piece.size();
    }
    out.append(text, start);
    return out;
}

// A listed path as it may appear in a log line: control bytes and NUL shown as \xNN.
std::string Printable(std::string_view path) {
    std::string out;
    for (const char c : path.substr(0, 256)) {
        // Converted first because a plain char may be signed: a UTF-8 byte such as 0xE4 would then
        // be negative, fall below 0x20 and be escaped.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    if (path.size() > 256) out += "...";
    return out;
}

// A GET through the queue's client; completes at once with a network error when there is none.
std::shared_ptr<Engine::HttpOperation> Get(const std::string& url) {
    Engine::HttpRequest request;
    request.url = url;
    if (Engine::IHttpClient* http = ThreadManager::httpClient()) return http->Send(std::move(request));
    auto op = std::make_shared<Engine::HttpOperation>(std::move(request));
    Engine::HttpResult result;
    result.error = Engine::HttpError::Network;
    result.errorText = "no HTTP client";
    // Finished before it is returned, so callers can await it and read a result without a null
    // case of their own.
    op->Finish(std::move(result));
    return op;
}

std::string Reason(const Engine::HttpResult& result) {
    if (result.IsNetworkError()) return std::string(Engine::HttpErrorName(result.error)) + ": " + result.errorText;
    return "status " + std::to_string(result.status);
}

bool IsAndroid() { return Engine::Application::platform() == Engine::RuntimePlatform::Android; }

std::string LocalDateTime() {
    const time_t seconds = static_cast<time_t>(Engine::UtcClock::NowMilliseconds() / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Looked up on each call instead of being kept, and null when no host is registered, which the
// callers test for.
LuaManager* LuaHost() { return AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// OrderedTextMap

void OrderedTextMap::Set(const std::string& key, std::string value) {
    // An existing key keeps its position: a second Set changes the value in place, and the items
    // stay in the order of first insertion.
    const auto [it, added] = index_.emplace(key, items_.size());
    if (added) {
        items_.emplace_back(key, std::move(value));
    } else {
        items_[it->second].second = std::move(value);
    }
}

// The pointer leads into the item vector, so a later Set that adds a key, or a clear, can
// invalidate it.
const std::string* OrderedTextMap::Find(const std::string& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

// Both are emptied together, because the index holds positions in the vector.
void OrderedTextMap::clear() {
    items_.clear();
    index_.clear();
}

// ---------------------------------------------------------------------------------------------
// Services and life cycle

GameManagerServices& GameManager::Services() {
    // One set for the whole process, built on first use. BindServices replaces it entirely, so a
    // service left empty in the new set is no longer bound.
    static GameManagerServices services;
    return services;
}

void GameManager::BindStartUp() { StartUpCommand::BindManager<GameManager>(ManagerName::Game); }

void GameManager::BindServices(GameManagerServices services) { Services() = std::move(services); }

// Null when no accessor is bound. The accessor is called on each use, so the network may be bound
// later than this manager is made.
INetworkState* GameManager::Network() { return Services().network ? Services().network() : nullptr; }

// Without a network the step is dropped and not kept for later.
void GameManager::PostLaunch(int32_t step) {
    if (INetworkState* network = Network()) network->PostLaunch(step, {});
}

Corvane::ThreadManager* GameManager::Queue() { return AppFacade::Instance().GetManager<Corvane::ThreadManager>(ManagerName::Thread); }

// Kept across scene changes, because the coroutines of the resource start run on this component.
void GameManager::Awake() { Engine::Object::DontDestroyOnLoad(gameObject()); }

// Installs the callback once, however often the component is enabled again. While no network is
// bound the flag stays false, so a later enable tries again.
void GameManager::OnEnable() {
    if (tokenInstalled_) return;
    INetworkState* network = Network();
    if (network == nullptr) return;
    tokenInstalled_ = true;
    Engine::Handle<GameManager> self(this);
    network->SetTokenCallback([self](const std::string& reply) {
        if (GameManager* manager = self.Get()) manager->OnGetToken(reply);
    });
}

void GameManager::OnDestroy() {
    if (INetworkState* network = Network()) network->Unload();
    if (Corvane::LuaManager* lua = LuaHost()) lua->Close();
    Engine::Log::Info("~GameManager was destroyed");
}

// ---------------------------------------------------------------------------------------------
// Login reply

void GameManager::OnGetToken(const std::string& data) {
    // The code tells listeners the outcome: -1 after a reply that started the resource flow
    // (status 0 or 3), 2 for status 4, 6 for status 5, and 3 for an empty, unusable or unlisted
    // one.
    const auto connectError = [](int32_t code) { EventManager::Notify(B_EventType::ConectError, code); };
    if (data.empty()) {
        Engine::Log::Error("no data!");
        connectError(3);
        PostLaunch(kTokenEmpty);
        return;
    }
    // Neither the reply nor the account record is ever logged: they carry the token.
    const auto unusable = [&](const std::string& why) {
        Engine::Log::Error("GameManager: the login reply is unusable: " + why);
        PostLaunch(kTokenOther);
        connectError(3);
    };
    std::string error;
    const std::optional<TokenData> reply = ParseTokenData(data, &error);
    if (!reply) return unusable(error);
    if (!reply->data) return unusable("no status block");
    INetworkState* network = Network();
    const int32_t status = reply->data->status;
    // Set ahead of the switch, so the network also learns the status of a refused login.
    if (network != nullptr) network->SetState(status);
    switch (status) {
        case 0: {
            // Parsed before any shared setting is written, so an unreadable account record leaves
            // the settings of the previous login as they were.
            const std::optional<ServerData> server = ParseServerData(reply->serverData, &error);
            if (!server) return unusable("the account record: " + error);
            PostLaunch(kTokenAccepted);
            AppConstLua::Token = reply->serverData;
            // The account name loses each "_qz" it contains: "tom_qz" becomes "tom".
            AppConstLua::AccountId = RemoveAll(server->userName, "_qz");
            AppConstLua::ServerId = server->serverId;
            // Any value other than 1 clears the flag. While it is set, CheckUpdateResource makes
            // no comparison and goes straight to the scripts.
            AppConstLua::CheckState = reply->check == 1;
            if (AppConstLua::CheckState && Services().reviewServerRecord) Services().reviewServerRecord();
            AppConstLua::ServerName = "s" + std::to_string(server->serverId);
            const std::optional<ServerAddress> address = SplitServerAddress(reply->serverIpPort);
            if (!address) return unusable("the game server address has no port or a port that is not a number");
            AppConstLua::SocketAddress = address->host;
            AppConstLua::SocketPort = address->port;
            AppConstLua::WebUrl = reply->sourceUrl;
            if (network != nullptr) network->SetPlatformid(reply->platformId);
            // Comes after the settings above, because the flow it starts reads them, CheckState
            // among them.
            CheckExtractResource();
            if (AppConstLua::Area == 13) {
                if (ILaunchServices* sdk = Services().sdk ? Services().sdk() : nullptr) sdk->CollectData(1, 1, 1);
            }
            connectError(-1);
            return;
        }
        case 3:
            // Starts the same resource flow as an accepted login but takes only the web address
            // from the reply: token, account, server and socket address keep their earlier values.
            PostLaunch(kTokenStatus3);
            AppConstLua::WebUrl = reply->sourceUrl;
            CheckExtractResource();
            Engine::Log::Error(reply->data->msg);
            connectError(-1);
            return;
        case 4:
            PostLaunch(kTokenStatus4);
            connectError(2);
            return;
        case 5:
            PostLaunch(kTokenStatus5);
            connectError(6);
            return;
        default:
            PostLaunch(kTokenOther);
            connectError(3);
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Resource start

void GameManager::CheckExtractResource() {
    // A new login replaces the flow of the previous one (its check or download run stops here;
    // results of its jobs still in the queue are no longer counted).
    StopAllCoroutines();
    ++runGeneration_;
    ClearAssetBundle();
    const std::string dataPath = UtilLua::DataPath();
    std::error_code ec;
    // Debug mode counts as present even without a folder or a list, so extraction then depends on
    // the version comparison alone.
    const bool present =
        (std::filesystem::is_directory(dataPath, ec) && std::filesystem::exists(dataPath + kFilesTxt, ec)) ||
        AppConstLua::DebugMode;
    if (present) {
        const std::vector<int32_t> installed = Util::IntVersion(UtilLua::CurrVersion());
        const std::vector<int32_t> package = Util::IntVersion(AppConstLua::CurrVersion);
        // The patch is left out of the comparison: installed 1.4.9 with package 1.4.2 goes on to
        // the update check, while installed 1.3.9 with package 1.4.2 is extracted afresh.
        if (Part(installed, 0) == Part(package, 0) && Part(installed, 1) == Part(package, 1)) {
            StartCoroutine(CheckUpdateResource());
            return;
        }
    }
    StartCoroutine(OnExtractResource());
}

// Drops what an earlier flow loaded, each part only if it exists, so a first start passes through
// with little to do. The configuration, the pool and the scripts go before the bundle loader and
// the asset manager they draw on. A Lua host that has not started is left for OnInitialize.
void GameManager::ClearAssetBundle() {
    if (ConfigManager* config = ConfigManager::Instance()) config->Dispose();
    if (GamePoolManager* pool = GamePoolManager::Instance()) pool->Dispose();
    if (Corvane::LuaManager* lua = LuaHost(); lua != nullptr && lua->IsStarted()) Corvane::LuaManager::Restart();
    if (Asset::AssetBundleManager* loader = Asset::AssetBundleManager::Instance()) loader->Dispose();
    if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->Dispose();
}

// Empties the data folder and puts only the package's file list into it, no resources. The check
// that follows compares this list with the remote one, so files that are the same as in the
// package are not downloaded.
Engine::Routine GameManager::OnExtractResource() {
    PostLaunch(kExtractStart);
    const std::string dataPath = UtilLua::DataPath();
    const std::string content = UtilLua::AppContentPath();
    // On Android the package content is read by request and not as a folder, so the overlap test
    // applies to the other platforms only.
    if (!IsAndroid() && FoldersOverlap(dataPath, content)) {
        // Deleting the data folder would delete the package itself.
        Engine::Log::Error("GameManager: extraction refused: the data folder \"" + dataPath +
                           "\" and the package content \"" + content + "\" overlap; nothing is deleted");
        OnUpdateFailed({});
        co_await Engine::WaitForNextFrame{};
        // The failure is announced, but the flow goes on with the data folder as it stands.
        co_await CheckUpdateResource();
        co_return;
    }
    std::error_code ec;
    std::filesystem::remove_all(dataPath, ec);
    // File errors from here on are logged and do not stop the flow; the check later treats a path
    // missing from the local list as changed.
    if (ec) Engine::Log::Error("GameManager: cannot delete \"" + dataPath + "\": " + ec.message());
    std::filesystem::create_directories(dataPath, ec);
    if (ec) Engine::Log::Error("GameManager: cannot create \"" + dataPath + "\": " + ec.message());
    const std::string infile = content + kFilesTxt;
    const std::string outfile = dataPath + kFilesTxt;
    // If the delete above stopped part way, the old list may still be there, and it must not be
    // taken for the package's.
    std::filesystem::remove(outfile, ec);
    Engine::Log::Info(infile);
    Engine::Log::Info(outfile);
    if (IsAndroid()) {
        auto op = Get(infile);
        co_await op;
        std::string error;
        if (!Engine::AtomicFile::Write(outfile, op->result().body, &error))
            Engine::Log::Error("GameManager: cannot write \"" + outfile + "\": " + error);
    } else if (!std::filesystem::is_regular_file(infile, ec)) {
        // Every listed file then counts as changed in the check.
        Engine::Log::Warning("GameManager: the package holds no \"" + kFilesTxt + "\" at \"" + infile + "\"");
    } else {
        std::filesystem::copy_file(infile, outfile, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) Engine::Log::Error("GameManager: cannot copy \"" + infile + "\": " + ec.message());
    }
    co_await Engine::WaitForNextFrame{};
    PostLaunch(kExtractDone);
    co_await CheckUpdateResource();
}

Engine::Routine GameManager::OnExtractAndroidResource(std::string infile, std::string outfile, CallBack callback) {
    auto op = Get(infile);
    co_await op;
    std::string error;
    if (!Engine::AtomicFile::Write(outfile, op->result().body, &error))
        Engine::Log::Error("GameManager: cannot write \"" + outfile + "\": " + error);
    co_await Engine::WaitForNextFrame{};
    if (callback) callback();
}

// Common end of the flow, with or without a download. The language is reloaded before the scripts
// start, and the started notification is sent only when OnInitialize returns true.
void GameManager::OnResourceInited() {
    if (LanguageManager* language = LanguageManager::Instance()) language->Reload(AppConstLua::TempLanguageType);
    if (OnInitialize()) OnLuaReadyedOK();
}

// With no Lua host registered, the network is still initialized, UPDATE_OVER is sent and the
// result is true. A host that is registered but does not start gives false before either happens.
// The network script runs before the network's OnInit and the game script after it.
bool GameManager::OnInitialize() {
    Corvane::LuaManager* lua = LuaHost();
    if (lua == nullptr) Engine::Log::Error("GameManager: no Lua host is registered");
    if (lua != nullptr && !lua->IsStarted()) lua->InitStart();
    if (lua != nullptr && !lua->IsStarted()) return false;  // no Main: the host logged why
    if (lua != nullptr) lua->DoFile("Logic/Network.lua");
    if (INetworkState* network = Network()) network->OnInit();
    if (lua != nullptr) lua->DoFile("Game/XGame.lua");
    EventManager::Notify(B_EventType::UPDATE_OVER);
    return true;
}

void GameManager::OnLuaReadyedOK() {
    ObserverManager::SendNotificationC(NotificationConstant::GAME_LUASTARTED, nullptr);
}

void GameManager::OnPoolGetElement(std::string_view obj) { Engine::Log::Info("OnPoolGetElement--->>>" + std::string(obj)); }

void GameManager::OnPoolPushElement(std::string_view obj) {
    Engine::Log::Info("OnPoolPushElement--->>>" + std::string(obj));
}

// ---------------------------------------------------------------------------------------------
// Update check

bool GameManager::WriteFileList(const std::string& outfile, const std::vector<std::string>& lines) {
    // The whole file is rebuilt on each call. A path may occur twice in `lines`, the older line
    // first: ParseFileList lets the later one win when the file is read back.
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    std::string error;
    if (Engine::AtomicFile::Write(outfile, text, &error)) return true;
    Engine::Log::Error("GameManager: cannot write \"" + outfile + "\": " + error);
    return false;
}

// Collects the changes of two remote lists in the same maps, the update list first and the
// language list second. A file that both report as changed is therefore fetched from the language
// address with that list's checksum.
Engine::Routine GameManager::CheckUpdateResource() {
    // In these cases no list is requested and no offer is made: the game starts with the files it
    // has.
    if (!AppConstLua::UpdateMode || AppConstLua::CheckState) {
        OnResourceInited();
        co_return;
    }
    PostLaunch(kCheckStart);
    RaiseState(UpdateMsgType::CheckUpdate);
    updateFiles.clear();
    downloadFiles.clear();
    currMd5.clear();
    updateFileUrl.clear();
    info1 = {};
    info2 = {};
    const std::string dataPath = UtilLua::DataPath();
    // BeginDownload and OnThreadCompleted cut this many characters off a target path to get back
    // the path as listed.
    dataPathLength = static_cast<int32_t>(dataPath.size());
    const std::string outfile = dataPath + kFilesTxt;
    const bool fixMode = AppConstLua::IsFixMode;
    // With IsFixMode the local list is not read, so `currMd5` stays empty and CheckBaseResource
    // judges each file by its bytes instead.
    if (!fixMode) {
        if (std::optional<std::string> text = Engine::AtomicFile::Read(outfile)) {
            for (const FileListEntry& entry : ParseFileList(*text).entries) currMd5.Set(entry.path, entry.md5);
        }
        // The list starts with the files already known; OnThreadCompleted appends a line for each
        // download. Sizes are written as 0, since the comparison uses the checksum alone.
        for (const auto& [path, md5] : currMd5.items()) downloadFiles.push_back(path + "|" + md5 + "|0");
    }

    // The lambda that records the version is only stored in `info1` here. It must not run before
    // the files have arrived, or the next check would find the patch already installed.
    co_await CheckBaseResource(AppConstLua::HotUpdateUrl(), UtilLua::CurrVersion(), AppConstLua::CurrVersion, &info1,
                               dataPath, &currMd5, &updateFileUrl,
                               [](std::string version) { UtilLua::SetCurrVersion(version); }, fixMode);
    // A newer program is offered on its own: the callback in `info1` then opens the program's
    // download, and the language list is not requested.
    if (info1.upVersion) {
        EventManager::Notify(B_EventType::UPDATE_SUBMIT, info1);
        co_return;
    }
    co_await CheckBaseResource(AppConstLua::LanguageDownloadUrl(), UtilLua::LangVersion(), AppConstLua::LangVersion,
                               &info2, dataPath, &currMd5, &updateFileUrl,
                               [](std::string version) { UtilLua::SetLangVersion(version); }, fixMode);
    if (updateFileUrl.empty()) {
        // A newer patch without a changed file still becomes the installed version.
        if (info1.callback) info1.callback();
        if (info2.callback) info2.callback();
        OnResourceInited();
        co_return;
    }
    WriteFileList(outfile, downloadFiles);
    UpdateSubmitInfo offer;
    offer.size = info1.size + info2.size;
    offer.state = info1.state || info2.state;
    offer.upVersion = info1.upVersion;
    Engine::Handle<GameManager> self(this);
    // The listener may call this many frames later, so the manager is reached through a handle.
    // The addresses are copied into the coroutine, which keeps the run independent of later
    // changes to the member.
    offer.callback = [self, outfile] {
        GameManager* manager = self.Get();
        if (manager == nullptr) return;
        manager->StartCoroutine(manager->OnUpdateResource(outfile, manager->updateFileUrl, [self] {
            GameManager* m = self.Get();
            if (m == nullptr) return;
            // Reached after the run has counted a result for each file: only then does the mode
            // end and do the new versions become the installed ones.
            AppConstLua::IsFixMode = false;
            if (m->info1.callback) m->info1.callback();
            if (m->info2.callback) m->info2.callback();
        }));
    };
    EventManager::Notify(B_EventType::UPDATE_SUBMIT, offer);
}

// Leaves `md5` empty when the package file cannot be read. An empty text equals no listed
// checksum, so the caller then counts the file as changed. The target of the pointer has to stay
// alive while the request is awaited.
Engine::Routine GameManager::PackageMd5(std::string relativePath, std::string* md5) {
    md5->clear();
    const std::string source = UtilLua::AppContentPath() + relativePath;
    if (IsAndroid()) {
        auto op = Get(source);
        co_await op;
        if (op->result().IsOk()) *md5 = Engine::Md5::Hex(op->result().body);
        co_return;
    }
    const Engine::Md5::FileResult hash = Engine::Md5::OfFile(source);
    if (hash.ok) *md5 = hash.hex;
}

// Compares one remote list with the local state and adds the changed files to `updateFiles` and
// `updateFileUrl`. The outcome is left in `info`: `state` false without a usable document,
// `upVersion` with a callback that opens the program's download, or a size with a callback that
// records the version. An empty callback means that no version is to be recorded. The pointers
// have to stay valid across the awaits.
Engine::Routine GameManager::CheckBaseResource(std::string remoteUpdateUrl, std::string currVersion,
                                               std::string packageVersion, UpdateSubmitInfo* info,
                                               std::string dataPath, const OrderedTextMap* currMd5,
                                               OrderedTextMap* updateFileUrl,
                                               std::function<void(std::string)> versionCallback, bool isFixMode) {
    auto documentOp = Get(remoteUpdateUrl);
    co_await documentOp;
    const Engine::HttpResult& documentResult = documentOp->result();
    std::string error;
    std::optional<HotupdateInfo> document;
    if (!documentResult.IsOk()) {
        error = Reason(documentResult);
    } else if (!(document = ParseHotupdateInfo(documentResult.body, &error))) {
        error = "not a version document: " + error;
    }
    if (!document) {
        Engine::Log::Error(remoteUpdateUrl + ": " + error);
        info->state = false;
        co_await Engine::WaitForNextFrame{};
        co_return;
    }
    info->state = true;
    const std::string nowVersion = document->version;
    if (!document->fbUrl.empty()) AppConstLua::FBUrl = document->fbUrl;
    Engine::Log::Error(nowVersion + "|" + currVersion + "|" + packageVersion);
    const std::vector<int32_t> remote = Util::IntVersion(nowVersion);
    const std::vector<int32_t> package = Util::IntVersion(packageVersion);
    const std::vector<int32_t> current = Util::IntVersion(currVersion);
    // Major and minor each on their own, not as a pair.
    if (Part(remote, 0) > Part(package, 0) || Part(remote, 1) > Part(package, 1)) {
        // Remote 1.5 against package 2.4 asks for a new program, because 5 > 4 although 1 < 2.
        info->upVersion = true;
        info->callback = [appUrl = document->appUrl] {
            if (ILaunchServices* sdk = Services().sdk ? Services().sdk() : nullptr) sdk->DownloadApp(appUrl);
        };
        co_await Engine::WaitForNextFrame{};
        co_return;
    }
    // With patch 7 installed, remote patch 7 or lower ends here with `state` true and no callback,
    // and 8 goes on. With `isFixMode` the files are compared whatever the patch.
    if (!isFixMode && Part(remote, 2) <= Part(current, 2)) co_return;

    // Only the patch is taken from the remote version: package 1.4.0 and remote 1.3.8 give 1.4.8.
    // The recorded resource version thus keeps the package's first two parts, which
    // CheckExtractResource compares at the next start.
    const std::string newVersion = std::to_string(Part(package, 0)) + "." + std::to_string(Part(package, 1)) + "." +
                                   std::to_string(Part(remote, 2));
    const std::string packageUrl = document->packageUrl;
    auto listOp = Get(packageUrl + kFilesTxt);
    co_await listOp;
    if (!listOp->result().IsOk()) {
        Engine::Log::Error(packageUrl + kFilesTxt + ": " + Reason(listOp->result()));
        // `info` keeps its empty callback on this path, so the version is not recorded and a later
        // check asks for the list again.
        OnUpdateFailed(packageUrl + kFilesTxt);
        co_return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataPath, ec);
    const FileList list = ParseFileList(listOp->result().body);
    for (size_t i = 0; i < list.errors.size() && i < kLoggedListErrors; ++i)
        Engine::Log::Error(packageUrl + kFilesTxt + ": " + list.errors[i]);
    if (list.errors.size() > kLoggedListErrors)
        Engine::Log::Error(packageUrl + kFilesTxt + ": " + std::to_string(list.errors.size() - kLoggedListErrors) +
                           " more lines refused");

    int64_t total = 0;
    int counted = 0;
    // A list with refused lines does not make its version the installed one.
    bool whole = list.errors.empty();
    for (const FileListEntry& entry : list.entries) {
        // Checked before the path is joined to the data folder. One refused entry does not hold
        // back the other files, but it keeps the version from being recorded.
        if (const std::string why = CheckRelativePath(entry.path); !why.empty()) {
            Engine::Log::Error("GameManager: the listed path \"" + Printable(entry.path) + "\" is refused (" + why + ")");
            whole = false;
            continue;
        }
        if (!IsMd5(entry.md5)) {
            Engine::Log::Error("GameManager: the listed file \"" + Printable(entry.path) + "\" has no valid MD5");
            whole = false;
            continue;
        }
        const std::string local = dataPath + entry.path;
        std::filesystem::create_directories(std::filesystem::path(local).parent_path(), ec);
        bool changed = true;
        if (!isFixMode) {
            // Only the local list is consulted here and the file itself is not opened: a path that
            // is missing from it, or listed with another checksum, counts as changed.
            const std::string* known = currMd5->Find(entry.path);
            changed = known == nullptr || *known != entry.md5;
        } else {
            // Hashing a long list in one go would hold up the frame, so one frame passes after
            // every kFixProgressEvery accepted entries.
            if (++counted % kFixProgressEvery == 0) {
                EventManager::Notify(B_EventType::UPDATE_PROGRESS, UpdateMsg{UpdateMsgType::CheckUpdate, 0});
                co_await Engine::WaitForNextFrame{};
            }
            std::string md5;
            // A file absent from the data folder may still be in the package. Its bytes there
            // stand in for the local copy, and it is fetched only when they differ from the list.
            if (std::filesystem::exists(local, ec)) {
                const Engine::Md5::FileResult hash = Engine::Md5::OfFile(local);
                if (hash.ok) md5 = hash.hex;
            } else {
                co_await PackageMd5(entry.path, &md5);
            }
            changed = md5 != entry.md5;
        }
        if (!changed) continue;
        // A file listed without a size is still downloaded; it just adds nothing to the offered
        // total.
        if (entry.size) {
            // Caps the sum at the largest int64_t: with room for 10 more and a listed size of 25,
            // 10 is added. The cast back to a signed number therefore always fits.
            const uint64_t room = static_cast<uint64_t>(std::numeric_limits<int64_t>::max() - total);
            total += static_cast<int64_t>(std::min(*entry.size, room));
        }
        // The same file goes in under two keys: the listed path leads to its checksum, the full
        // local path to its address.
        updateFiles.Set(entry.path, entry.md5);
        updateFileUrl->Set(local, packageUrl + entry.path);
    }
    co_await Engine::WaitForNextFrame{};
    info->size = total;
    info->upVersion = false;
    if (whole) {
        info->callback = [versionCallback = std::move(versionCallback), newVersion] { versionCallback(newVersion); };
    } else {
        Engine::Log::Error("GameManager: " + packageUrl + kFilesTxt + " has refused lines: the version stays at " +
                           currVersion);
    }
    co_await Engine::WaitForNextFrame{};
}

// ---------------------------------------------------------------------------------------------
// Download run

Engine::Routine GameManager::OnUpdateResource(std::string outfile, OrderedTextMap urls, CallBack callback) {
    // Queues the files and then looks once per frame at the counters OnThreadCompleted changes,
    // until there are as many results as files. After that it saves the list, runs `callback`,
    // loads the server configuration and starts the scripts, in this order.
    PostLaunch(kDownloadStart);
    RaiseState(UpdateMsgType::Update);
    updateCompleted = 0;
    oneCompleted = false;
    updateError = false;
    Corvane::ThreadManager* queue = Queue();
    if (queue == nullptr) {
        Engine::Log::Error("GameManager: no download queue is registered");
        OnUpdateFailed({});
        co_return;
    }
    // Holds the queue back until all jobs of the run have been added.
    queue->Pause = true;
    for (const auto& [local, url] : urls.items()) BeginDownload(url, local);
    queue->Pause = false;
    const int32_t count = static_cast<int32_t>(urls.size());
    const float start = Engine::Time::realtimeSinceStartup();
    Engine::Log::Error("Start Update|UpdateCount->" + std::to_string(count));
    int32_t mark = 0;
    bool offlineSeen = false;
    while (true) {
        const bool offline = !UtilLua::NetAvailable();
        // Tested before the count, so the run does not end in a frame with an unreported error or
        // no network. A failure is announced but does not leave the loop: the run keeps waiting
        // and goes on as results come in.
        if (updateError || offline) {
            // Once per error result, and once when the network goes away, not on every frame.
            if (updateError || !offlineSeen) OnUpdateFailed({});
            updateError = false;
            offlineSeen = offline;
        } else if (updateCompleted < count) {
            offlineSeen = false;
            // Several results within one frame give a single progress event. `count` is above 0
            // here, since an empty set of files goes straight to the last branch.
            if (oneCompleted) {
                oneCompleted = false;
                EventManager::Notify(B_EventType::UPDATE_PROGRESS,
                                     UpdateMsg{UpdateMsgType::Update, static_cast<float>(updateCompleted) / count});
                // Saves the list during the run, so that after an early exit the files already
                // fetched are listed with their new checksums and are not fetched again.
                if (updateCompleted - mark >= kRewriteEvery) {
                    mark = updateCompleted;
                    WriteFileList(outfile, downloadFiles);
                }
            }
        } else {
            if (Queue() != nullptr) Queue()->Pause = true;  // it stays paused afterwards
            char used[32];
            std::snprintf(used, sizeof used, "%.2f", Engine::Time::realtimeSinceStartup() - start);
            Engine::Log::Error(std::string("Update Used Time:") + used + " End Time:" + LocalDateTime());
            co_await Engine::WaitForNextFrame{};
            break;
        }
        co_await Engine::WaitForNextFrame{};
    }
    WriteFileList(outfile, downloadFiles);
    RaiseState(UpdateMsgType::UpdateOver);
    // Records the new versions before the scripts are started below.
    if (callback) callback();
    co_await Engine::WaitForNextFrame{};
    PostLaunch(kAllFilesDone);
    if (Services().loadServerConfig) Services().loadServerConfig();
    OnResourceInited();
}

void GameManager::BeginDownload(const std::string& url, const std::string& file) {
    Corvane::ThreadManager* queue = Queue();
    if (queue == nullptr) {
        Engine::Log::Error("GameManager: no download queue is registered");
        return;
    }
    std::vector<std::any> params{url, file};
    // What remains behind the data folder is the key in `updateFiles`: with "/data/", 6
    // characters, "/data/lua/a.lua" gives "lua/a.lua". A file not found there is queued without a
    // checksum.
    const size_t cut = static_cast<size_t>(std::max(dataPathLength, 0));
    if (file.size() > cut) {
        if (const std::string* md5 = updateFiles.Find(file.substr(cut))) params.emplace_back(*md5);
    }
    Engine::Handle<GameManager> self(this);
    // The generation is captured by value when the job is added. CheckExtractResource raises the
    // member, so results of jobs from an earlier flow no longer match and are dropped here.
    queue->AddEvent({kDownload, std::move(params)}, [self, generation = runGeneration_](const NotiData& data) {
        GameManager* manager = self.Get();
        if (manager != nullptr && manager->runGeneration_ == generation) manager->OnThreadCompleted(data);
    });
}

// Handles one queue result. For a finished file the new list line takes its checksum from
// `updateFiles`, not from reading the file, and goes behind any older line for the same path.
void GameManager::OnThreadCompleted(const NotiData& data) {
    const auto* text = std::any_cast<std::string>(&data.evParam);
    if (data.evName == kDownload) {
        const size_t cut = static_cast<size_t>(std::max(dataPathLength, 0));
        if (text != nullptr && text->size() > cut) {
            const std::string path = text->substr(cut);
            if (const std::string* md5 = updateFiles.Find(path)) downloadFiles.push_back(path + "|" + *md5 + "|0");
        }
        // Raised even when the path is unknown or no text came with the result: the run waits for
        // as many results as it has files and would otherwise not end.
        ++updateCompleted;
        oneCompleted = true;
        if (updateCompleted == 1) PostLaunch(kFirstFileDone);
    } else if (data.evName == kError) {
        Engine::Log::Error(text != nullptr ? *text : "a download failed");
        // The launch step goes out for the first error only, for as long as the flag stays set;
        // later errors are still logged and announced.
        if (!errorLaunch) {
            errorLaunch = true;
            PostLaunch(kFirstDownloadError);
        }
        // An error leaves `updateCompleted` alone, so the run keeps waiting for that file. The
        // loop in OnUpdateResource turns the flag into a single Failed event, even for several
        // errors in one frame.
        updateError = true;
    }
}

// Only announces the failure; the argument is not used. It stops nothing, so each caller decides
// for itself whether to return or go on.
void GameManager::OnUpdateFailed(const std::string&) { RaiseState(UpdateMsgType::Failed); }

}  // namespace Corvane
