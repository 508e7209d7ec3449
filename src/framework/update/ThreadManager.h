#pragma once
// The download queue of the hot update and the background pre-download. It starts no thread: each
// job is a routine on the main thread that sends one GET and waits for it across frames. The
// per-frame step starts at most one queued job per frame and keeps at most `maxTaskCount` running.
//
//   ThreadManager::SetHttpClient(&client);           // else a real client on first enable
//   manager->Pause = true;
//   for (...) manager->AddEvent({"UpdateDownload", {url, localPath}}, onResult);
//   manager->Pause = false;                           // one job starts per frame from now on
//
// Every job delivers to the callback it was queued with, so two callers sharing the queue each see
// only their own results. A failed job goes to the back of the queue again after a back-off that
// grows with its failures; it is never given up.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/http/HttpClient.h"
#include "framework/core/NotiData.h"
#include "framework/facade/Base.h"

namespace Engine {
class CurlHttpClient;
}  // namespace Engine

namespace Corvane {

// One job: "UpdateDownload" (item 0 the remote address, item 1 the local file, optional item 2 the
// MD5 the body must have before it replaces the file; a mismatch fails like a network error) or
// "UpdateExtract".
struct ThreadEvent {
    std::string Key;
    std::vector<std::any> evParams;
};

class ThreadManager : public Manager {
public:
    using Callback = std::function<void(const NotiData&)>;
    using ThreadSyncEvent = std::function<void(const NotiData&, const Callback&)>;

    static constexpr int kBackoffBaseFrames = 60;    // after the first failure of a job
    static constexpr int kBackoffMaxFrames = 1800;   // the cap, doubled up to it per failure

    ThreadManager();
    ~ThreadManager() override;

    // Queues `ev` at the back; its results go to `callback` (which also becomes `func`).
    void AddEvent(ThreadEvent ev, Callback callback);
    // The per-frame step.
    void Update() override;
    // The job routine of "UpdateDownload".
    Engine::Routine DownloadFile(std::vector<std::any> evParams, Callback callback, int failures);
    // Delivers one result: to the job's callback, then as a facade message.
    void OnSyncEvent(const NotiData& data, const Callback& callback);
    // The handler of "UpdateExtract" jobs (nothing queues them).
    void OnExtractFile(const std::vector<std::any>& evParams, const Callback& callback);
    // Empties the queue (and the jobs waiting out a back-off) and sets the running count to 0.
    void ClearTask();

    // Makes the start-up command add this manager under "ThreadManager".
    static void BindStartUp();

    void OnEnable() override;
    void OnDestroy() override;

    // The client of every manager, polled by its owner; null: the first enabled manager creates a
    // real one and polls it in its per-frame step.
    static void SetHttpClient(Engine::IHttpClient* client);
    static Engine::IHttpClient* httpClient() { return s_http; }
    // Jobs waiting in the queue, and those waiting out a back-off.
    static size_t queuedCount();
    static size_t backoffCount();
    static int BackoffFrames(int failures);

    Callback func;  // the callback of the last AddEvent
    ThreadSyncEvent m_SyncEvent;
    int32_t maxTaskCount = 64;
    int32_t currTaskCount = 0;
    bool Pause = false;

private:
    struct Job {
        ThreadEvent ev;
        Callback callback;
        int failures = 0;
    };
    void Requeue(Job job);
    void MoveDueJobs();
    static std::string ParamText(const std::vector<std::any>& params, size_t index, bool& ok);

    // Class-wide: one queue, one lock and one client for every manager.
    static inline std::deque<Job> s_events;
    static inline std::multimap<int64_t, Job> s_backoff;  // by the frame it may run again
    static inline std::recursive_mutex m_lockObject;
    static inline Engine::IHttpClient* s_http = nullptr;

    std::unique_ptr<Engine::CurlHttpClient> ownClient_;
};

}  // namespace Corvane
