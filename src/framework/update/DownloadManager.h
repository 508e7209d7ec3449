#pragma once
// The background pre-download: while the game runs, the scripts ask whether the next resource
// patch is offered ("predownload.json"), and fetch its changed files into the data folder through
// the download queue, so that the next start has less to download.
//
//   ZEL_IOSUtils.ZEL_CheckDownload(function(isWifi, size) ... end)   -- only when a patch is offered
//   ZEL_IOSUtils.ZEL_UpdateResource(function() ... end, function(fraction) ... end)
//   ZEL_IOSUtils.ZEL_PauseDownload = true                             -- the queue's pause flag
//
// Every file is staged and checked against its listed MD5 before it replaces the old one, and
// every listed path is confined to the data folder. Its jobs report to this manager alone, so a
// hot update sharing the queue keeps its own completions.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Routine.h"
#include "framework/core/NotiData.h"
#include "framework/facade/Base.h"

namespace Corvane {

class DownloadManager : public Manager {
public:
    using OfferCallback = std::function<void(bool isWifi, int32_t size)>;
    using FinishCallback = std::function<void()>;
    using ProgressCallback = std::function<void(float fraction)>;

    // Every this many non-empty list lines, the listing reports progress and waits for the frame's end.
    static constexpr int kListingStride = 51;

    // The download queue's pause flag; false (and nothing written) without a queue.
    bool Pause();
    void SetPause(bool value);

    // Reads the pre-download document; calls `callback` (Wi-Fi flag, offered size) only when its
    // patch differs from both the pre-downloaded and the package version's patch.
    void CheckDownload(OfferCallback callback);
    // Fetches every listed file that differs from the local copy, with the values of the last
    // check; `progress` (optional) hears fractions up to 1, `finish` the end.
    void UpdateResource(FinishCallback finish, ProgressCallback progress);
    // Queues the download of `url` for the local `file`, placed only when its bytes match `md5`.
    void BeginDownload(const std::string& url, const std::string& file, const std::string& md5);
    // A queue result: a checked download of this run is counted; others are ignored.
    void OnThreadCompleted(const NotiData& data);

    // The query value of one run: year, minute, day, 12-hour hour, minute, second (14 digits).
    static std::string QueryValue(const std::tm& local);

    // Makes the start-up command add this manager under "DownloadManager".
    static void BindStartUp();

    // Files to fetch in the current run.
    int32_t filesCounted() const { return counted_; }

    std::string lastVersion;
    std::string packageUrl;
    int32_t packageSize = 0;
    int32_t updateCompleted = 0;
    // The clock of the query value; the local time when empty.
    std::function<std::tm()> localTime;

private:
    struct Pending {
        std::string md5;
        std::string url;
    };

    Engine::Routine CheckRoutine(OfferCallback callback);
    Engine::Routine UpdateRoutine(FinishCallback finish, ProgressCallback progress);
    std::tm Now() const;

    std::unordered_map<std::string, Pending> pending_;  // by target path
    int32_t counted_ = 0;
    Engine::Coroutine run_;
};

}  // namespace Corvane
