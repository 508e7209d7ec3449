/*
 * Runs a resource pre-download in two coroutines: the check stores the offered version, address
 * and size, and the update uses them to read a file list, queue the changed files and wait for
 * their results. Each queue result takes its target out of a pending map and raises the completed
 * count, which the update compares with the number of files it queued. A check has to come before
 * an update, because the base address and the version recorded at the end come from it. That
 * version and the appended list are written after the count is reached.
 */
#include "framework/update/DownloadManager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/crypto/Md5.h"
#include "engine/http/HttpClient.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/Util.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/ManagerName.h"
#include "framework/facade/StartUpCommand.h"
#include "framework/update/HotupdateInfo.h"
#include "framework/update/SafePath.h"
#include "framework/update/ThreadManager.h"

namespace Corvane {

namespace fs = std::filesystem;

namespace {

const std::string kDownload(NotiConst::UPDATE_DOWNLOAD);

// Blank text gives an empty view. The result points into the caller's text and lives no longer
// than that does.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The third part of a version; one with fewer than three parts counts as patch 0.
int32_t Patch(std::string_view version) {
    const std::vector<int32_t> parts = Util::IntVersion(version);
    return parts.size() > 2 ? parts[2] : 0;
}

std::string Failure(const Engine::HttpResult& result) {
    if (result.IsNetworkError()) return std::string(Engine::HttpErrorName(result.error)) + " " + result.errorText;
    return "status " + std::to_string(result.status);
}

std::shared_ptr<Engine::HttpOperation> Get(Engine::IHttpClient& http, const std::string& url) {
    Engine::HttpRequest request;
    request.url = url;
    return http.Send(std::move(request));
}


// The text appended to "files.txt" goes after a line feed, so it never joins the last line.
bool AppendToList(const std::string& path, const std::string& text) {
    std::error_code ec;
    bool needsFeed = false;
    if (fs::exists(path, ec) && fs::file_size(path, ec) > 0 && !ec) {
        std::ifstream in(path, std::ios::binary);
        // Only the last byte matters: a list that ends in "a|b" gets a feed first, while one that
        // ends in a feed, or is empty or absent, does not.
        in.seekg(-1, std::ios::end);
        char last = '\n';
        needsFeed = in.get(last) && last != '\n';
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (needsFeed) out << '\n';
    out << text;
    // Flushed before the stream is tested, so a write error that shows up only now still makes the
    // result false.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

void DownloadManager::BindStartUp() {
    StartUpCommand::BindManager<DownloadManager>(ManagerName::Download);
}

bool DownloadManager::Pause() {
    // The type is qualified because inside the class the plain name finds the accessor function
    // that is called on the right.
    Corvane::ThreadManager* queue = ThreadManager();
    return queue != nullptr && queue->Pause;
}

void DownloadManager::SetPause(bool value) {
    if (Corvane::ThreadManager* queue = ThreadManager()) {
        queue->Pause = value;
    } else {
        Engine::Log::Error("DownloadManager: no download queue to pause or resume");
    }
}

std::string DownloadManager::QueryValue(const std::tm& local) {
    // On the 12-hour clock hours 0 and 12 both become 12, and 15 becomes 3.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_min, local.tm_mday,
                  hour12, local.tm_min, local.tm_sec);
    return text;
}

std::tm DownloadManager::Now() const {
    if (localTime) return localTime();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void DownloadManager::CheckDownload(OfferCallback callback) { StartCoroutine(CheckRoutine(std::move(callback))); }

// The three members are stored before the patch comparison, so they are replaced even when no
// offer is made. A failed request or an unreadable document leaves the values of the previous
// check in place, and in these cases the callback is not called.
Engine::Routine DownloadManager::CheckRoutine(OfferCallback callback) {
    Engine::IHttpClient* http = ThreadManager::httpClient();
    if (http == nullptr) {
        Engine::Log::Error("DownloadManager: no HTTP client, no pre-download check");
        co_return;
    }
    const std::string url = AppConstLua::BackgroundDownloadUrl();
    auto operation = Get(*http, url);
    co_await operation;
    const Engine::HttpResult& result = operation->result();
    if (!result.IsOk()) {
        Engine::Log::Error("DownloadManager: " + url + " failed: " + Failure(result));
        co_return;
    }
    std::string error;
    const std::optional<HotupdateInfo> info = ParseHotupdateInfo(result.body, &error);
    if (!info) {
        Engine::Log::Error("DownloadManager: " + url + " is no version document: " + error);
        co_return;
    }
    lastVersion = info->version;
    packageUrl = info->packageUrl;
    packageSize = info->size;
    const int32_t patch = Patch(lastVersion);
    // The test is for a difference, not for a larger number: with patch 5 pre-downloaded and patch
    // 3 in the package, 4 and 6 are both offered, 3 and 5 are not.
    if (patch != Patch(UtilLua::PreVersion()) && patch != Patch(AppConstLua::CurrVersion) && callback) {
        callback(UtilLua::IsWifi(), packageSize);
    }
}

void DownloadManager::UpdateResource(FinishCallback finish, ProgressCallback progress) {
    // A new run replaces one still going: one finish per run, counters of the new run only.
    if (run_) StopCoroutine(run_);
    run_ = StartCoroutine(UpdateRoutine(std::move(finish), std::move(progress)));
}

void DownloadManager::BeginDownload(const std::string& url, const std::string& file, const std::string& md5) {
    Corvane::ThreadManager* queue = ThreadManager();
    if (queue == nullptr) {
        Engine::Log::Error("DownloadManager: no download queue for " + file);
        return;
    }
    // The queue's download puts the file in place only when its bytes match `md5`, and fetches it
    // again after its back-off otherwise.
    const Engine::Handle<DownloadManager> self(this);
    // A job can outlive this manager; the handle then gives null and the result is dropped.
    queue->AddEvent(ThreadEvent{kDownload, {url, file, md5}}, [self](const NotiData& data) {
        if (DownloadManager* manager = self.Get()) manager->OnThreadCompleted(data);
    });
}

// The parameter has to be the target path exactly as it was queued. A target leaves the map with
// its first result, so a repeated result does not raise the count again; a result under another
// event name leaves its file pending.
void DownloadManager::OnThreadCompleted(const NotiData& data) {
    if (data.evName != kDownload) return;
    const auto* target = std::any_cast<std::string>(&data.evParam);
    if (target == nullptr) return;
    if (pending_.erase(*target) > 0) ++updateCompleted;  // files of an earlier run are not counted
}

Engine::Routine DownloadManager::UpdateRoutine(FinishCallback finish, ProgressCallback progress) {
    const std::string dataPath = UtilLua::DataPath();
    // Copied once, so a check that finishes while this run waits cannot make its files come from
    // two base addresses.
    const std::string base = packageUrl;
    const std::string query = QueryValue(Now());
    Engine::IHttpClient* http = ThreadManager::httpClient();
    if (http == nullptr) {
        Engine::Log::Error("DownloadManager: no HTTP client, no pre-download");
        co_return;
    }
    const std::string listUrl = base + "files.txt?v=" + query;
    Engine::Log::Warning("LoadUpdate---->>>" + listUrl);
    auto operation = Get(*http, listUrl);
    co_await operation;
    if (!operation->result().IsOk()) {
        Engine::Log::Error("DownloadManager: " + listUrl + " failed: " + Failure(operation->result()));
        co_return;
    }
    const std::string text = operation->result().body;

    std::error_code ec;
    fs::create_directories(dataPath, ec);
    // Reset only after the list has arrived, so a failed request leaves the earlier counters as
    // they were.
    pending_.clear();
    counted_ = 0;
    updateCompleted = 0;
    int listing = 0;
    SetPause(true);

    // Lines end at line feeds; a final line feed ends the last line and starts none. `index`
    // counts every line from 0, empty ones included.
    size_t lines = 0;
    // "a\nb" and "a\nb\n" both count as 2 lines. The total is needed beforehand as the divisor of
    // the listing progress.
    for (size_t at = 0; at < text.size(); ++lines) {
        const size_t feed = text.find('\n', at);
        at = feed == std::string::npos ? text.size() : feed + 1;
    }
    std::vector<std::string> order;  // the files to fetch, as first listed
    std::string appended;            // the received text without the refused lines
    appended.reserve(text.size());
    size_t index = 0;
    for (size_t at = 0; at < text.size(); ++index) {
        const size_t feed = text.find('\n', at);
        const size_t next = feed == std::string::npos ? text.size() : feed + 1;
        // `piece` keeps its line feed and goes into the appended text byte for byte; `line` is the
        // same without the feed, for parsing.
        const std::string_view piece(text.data() + at, next - at);
        const std::string_view line = piece.substr(0, feed == std::string::npos ? piece.size() : piece.size() - 1);
        at = next;
        if (line.empty()) {
            appended += piece;
            continue;
        }
        bool refused = false;
        const size_t bar = line.find('|');
        // A line without a bar names no file: nothing is fetched for it, but it still reaches the
        // appended list.
        if (bar != std::string_view::npos) {
            const std::string_view path = line.substr(0, bar);
            std::string_view rest = line.substr(bar + 1);
            // For "a.lua|HASH|12" this takes "HASH"; without a second bar the search gives npos
            // and the whole remainder is taken.
            const std::string md5(Trim(rest.substr(0, rest.find('|'))));
            std::string error;
            const std::optional<std::string> target = ConfinedPath(dataPath, Trim(path), &error);
            if (!target) {
                refused = true;
                Engine::Log::Error("DownloadManager: line " + std::to_string(index + 1) + " of the list, " + error);
            } else if (!IsMd5(md5)) {
                refused = true;
                Engine::Log::Error("DownloadManager: line " + std::to_string(index + 1) + " of the list has no valid MD5");
            } else {
                fs::create_directories(fs::path(*target).parent_path(), ec);
                const std::string url = base + std::string(path) + "?v=" + query;
                bool skip = false;
                if (fs::exists(*target, ec)) {
                    const Engine::Md5::FileResult local = Engine::Md5::OfFile(*target);
                    // A copy that cannot be hashed counts as different, and a different copy is
                    // deleted before its replacement is queued.
                    skip = local.ok && local.hex == md5;
                    if (!skip) fs::remove(*target, ec);
                }
                if (const auto queued = pending_.find(*target); queued != pending_.end()) {
                    queued->second.md5 = md5;  // listed again: the later line wins, one download
                } else if (!skip) {
                    pending_.emplace(*target, Pending{md5, url});
                    order.push_back(*target);
                    ++counted_;
                    Engine::Log::Info(url);
                }
            }
        }
        if (!refused) appended += piece;
        if (++listing == kListingStride) {
            listing = 0;
            // Listing fills at most the first twentieth of the scale: at index 50 of 200 lines it
            // reports 50 * 0.05 / 200 = 0.0125. The download loop below then reports on its own
            // scale.
            if (progress) progress(static_cast<float>(static_cast<double>(index) * 0.05 / static_cast<double>(lines)));
            co_await Engine::WaitForEndOfFrame{};
        }
    }
    // Queued once the whole list is read, so a file listed again is fetched against its last MD5.
    for (const std::string& target : order) {
        const Pending& file = pending_.at(target);
        BeginDownload(file.url, target, file.md5);
    }
    SetPause(false);

    // When no file has to be fetched both counts are 0, so the loop is skipped and its division by
    // `counted_` is not reached.
    while (updateCompleted < counted_) {
        if (progress) progress(static_cast<float>(updateCompleted) / static_cast<float>(counted_));
        co_await Engine::WaitForEndOfFrame{};
    }
    if (progress) progress(1.0f);
    co_await Engine::WaitForEndOfFrame{};

    UtilLua::SetPreVersion(lastVersion);
    if (!AppendToList(dataPath + "files.txt", appended))
        Engine::Log::Error("DownloadManager: cannot append the list to " + dataPath + "files.txt");
    // Cleared before `finish` is called: if `finish` starts another run, UpdateResource must not
    // stop the coroutine it is being called from, and the new run's handle must not be wiped
    // afterwards.
    run_ = {};
    if (finish) finish();
}

}  // namespace Corvane
