/*
 * Runs download jobs as coroutines from a shared queue. AddEvent appends a job, Update starts at
 * most one per call, and DownloadFile sends the request, resumes when it ends and reports through
 * m_SyncEvent to the job's callback and then the facade. A failed download passes through Requeue
 * into s_backoff, from which MoveDueJobs returns it to the queue once its frame has come. Queue,
 * back-off map, lock and client are shared by the managers, while Pause and the task counts belong
 * to each one. A client has to be set, by SetHttpClient or OnEnable, before a download starts, or
 * the job is dropped.
 */
#include "framework/update/ThreadManager.h"

#include <exception>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/http/CurlHttpClient.h"
#include "framework/facade/ManagerName.h"
#include "framework/facade/StartUpCommand.h"

namespace Corvane {

namespace {

const std::string kDownload(NotiConst::UPDATE_DOWNLOAD);
const std::string kExtract(NotiConst::UPDATE_EXTRACT);
const std::string kError(NotiConst::UPDATE_ERROR);

}  // namespace

ThreadManager::ThreadManager() {
    // Captures this, so a copy of m_SyncEvent must not be called after the manager is gone.
    m_SyncEvent = [this](const NotiData& data, const Callback& callback) { OnSyncEvent(data, callback); };
}

// Also on destruction without OnDestroy (a world torn down): no manager keeps a freed client.
ThreadManager::~ThreadManager() { OnDestroy(); }

void ThreadManager::BindStartUp() { StartUpCommand::BindManager<ThreadManager>(ManagerName::Thread); }

void ThreadManager::SetHttpClient(Engine::IHttpClient* client) { s_http = client; }

size_t ThreadManager::queuedCount() {
    std::lock_guard lock(m_lockObject);
    return s_events.size();
}

size_t ThreadManager::backoffCount() {
    std::lock_guard lock(m_lockObject);
    return s_backoff.size();
}

// Doubles the wait per failure: 60, 120, 240, 480 and 960 frames for one to five failures, then
// 1920 cut to 1800. The loop stops once the cap is reached, so a large failure count cannot
// overflow.
int ThreadManager::BackoffFrames(int failures) {
    if (failures <= 0) return 0;
    int64_t frames = kBackoffBaseFrames;
    for (int i = 1; i < failures && frames < kBackoffMaxFrames; ++i) frames *= 2;
    return static_cast<int>(frames < kBackoffMaxFrames ? frames : kBackoffMaxFrames);
}

void ThreadManager::OnEnable() {
    // A client that is already set is kept, so a custom one has to be set before the first manager
    // is enabled.
    if (s_http != nullptr) return;
    // Time-out, connections per host and TLS floor as the download queue needs them; certificate
    // and host-name checks are always on in the client.
    Engine::HttpClientSettings settings;
    settings.timeoutSeconds = 600;
    settings.maxConnectionsPerHost = 512;
    ownClient_ = std::make_unique<Engine::CurlHttpClient>(settings);
    s_http = ownClient_.get();
}

void ThreadManager::OnDestroy() {
    // Clears the shared pointer only when it refers to this manager's own client, and before that
    // client is freed. A second call finds ownClient_ null and changes nothing.
    if (ownClient_ != nullptr && s_http == ownClient_.get()) s_http = nullptr;
    ownClient_.reset();
}

void ThreadManager::AddEvent(ThreadEvent ev, Callback callback) {
    std::lock_guard lock(m_lockObject);
    // Copied before the next line moves the callback away.
    func = callback;
    s_events.push_back(Job{std::move(ev), std::move(callback), 0});
}

void ThreadManager::Requeue(Job job) {
    std::lock_guard lock(m_lockObject);
    // Computed before the job is moved from. The multimap lets several jobs fall due on the same
    // frame.
    const int64_t due = int64_t{Engine::Time::frameCount()} + BackoffFrames(job.failures);
    s_backoff.emplace(due, std::move(job));
}

// The caller holds the lock. The map is ordered by due frame, so the loop can stop at the first
// job that is not due yet.
void ThreadManager::MoveDueJobs() {
    const int64_t now = Engine::Time::frameCount();
    while (!s_backoff.empty() && s_backoff.begin()->first <= now) {
        s_events.push_back(std::move(s_backoff.begin()->second));
        s_backoff.erase(s_backoff.begin());
    }
}

void ThreadManager::Update() {
    // Jobs in flight move on while paused too.
    if (ownClient_ != nullptr && s_http == ownClient_.get()) ownClient_->Poll();
    if (Pause) return;
    // The lock has to be recursive: a callback reached from this step may call AddEvent, which
    // locks again on the same thread.
    std::lock_guard lock(m_lockObject);
    MoveDueJobs();
    if (s_events.empty() || currTaskCount >= maxTaskCount) return;
    // Taken out of the queue before it starts, because starting it may add to the same queue.
    Job job = std::move(s_events.front());
    s_events.pop_front();
    if (job.ev.Key == kDownload) {
        // The routine's first step (the send) runs here, under the lock; a job that fails at once
        // re-queues itself through the same lock.
        StartCoroutine(DownloadFile(std::move(job.ev.evParams), std::move(job.callback), job.failures));
    } else if (job.ev.Key == kExtract) {
        OnExtractFile(job.ev.evParams, job.callback);
    } else {
        Engine::Log::Warning("ThreadManager: a job of unknown kind \"" + job.ev.Key + "\" is dropped");
    }
}

// Accepts the three text types a caller may have put in the std::any. A missing index, a null
// pointer or another type sets ok to false and returns an empty string; the pointer form of
// any_cast yields null instead of throwing.
std::string ThreadManager::ParamText(const std::vector<std::any>& params, size_t index, bool& ok) {
    ok = true;
    if (index < params.size()) {
        const std::any& value = params[index];
        if (const auto* s = std::any_cast<std::string>(&value)) return *s;
        if (const auto* v = std::any_cast<std::string_view>(&value)) return std::string(*v);
        if (const auto* c = std::any_cast<const char*>(&value); c != nullptr && *c != nullptr) return *c;
    }
    ok = false;
    return {};
}

// The parameters are taken by value because the coroutine has to own them across co_await; the job
// in Update is gone by the time the download ends.
Engine::Routine ThreadManager::DownloadFile(std::vector<std::any> evParams, Callback callback, int failures) {
    ++currTaskCount;
    bool urlOk = false;
    bool pathOk = false;
    const std::string url = ParamText(evParams, 0, urlOk);
    const std::string local = ParamText(evParams, 1, pathOk);
    if (!urlOk || !pathOk || url.empty() || local.empty() || s_http == nullptr) {
        // A job without an address or a file can never succeed: dropped, not retried.
        --currTaskCount;
        Engine::Log::Error(s_http == nullptr ? "ThreadManager: no HTTP client, the job is dropped"
                                             : "ThreadManager: a download job without an address or a local file "
                                               "is dropped");
        co_return;
    }
    Engine::HttpRequest request;
    request.url = url;
    request.filePath = local;  // the client writes a temporary and renames it only on a complete 200
    bool md5Given = false;
    request.expectedMd5 = ParamText(evParams, 2, md5Given);  // and only when its MD5 matches
    auto operation = s_http->Send(std::move(request));
    co_await operation;
    // Frees the slot before any callback runs, so a callback sees a count without this job.
    --currTaskCount;
    const Engine::HttpResult& result = operation->result();
    // Both conditions are needed: a good reply whose file was not written is retried as a failure.
    if (result.IsOk() && result.fileWritten) {
        m_SyncEvent(NotiData{kDownload, local}, callback);
        co_return;
    }
    std::string reason = result.IsNetworkError() ? std::string(Engine::HttpErrorName(result.error)) + " " +
                                                       result.errorText
                                                 : "status " + std::to_string(result.status);
    Engine::Log::Warning("ThreadManager: download of \"" + local + "\" failed (" + reason + "), tried again later");
    // Queued before the error is delivered, so a callback that calls ClearTask drops this retry
    // too. The callback is copied because it is still used below, and local is a separate copy
    // that outlives the move of evParams.
    Requeue(Job{ThreadEvent{kDownload, std::move(evParams)}, callback, failures + 1});
    m_SyncEvent(NotiData{kError, "isNetworkError\r\n" + local}, callback);
}

void ThreadManager::OnSyncEvent(const NotiData& data, const Callback& callback) {
    // Calling an empty std::function would throw; the facade message goes out either way.
    if (callback) callback(data);
    facade()->SendMessageCommand(data.evName, data.evParam);
}

void ThreadManager::OnExtractFile(const std::vector<std::any>& evParams, const Callback& callback) {
    Engine::Log::Warning("Thread evParams: >>" + std::to_string(evParams.size()));
    bool ok = false;
    std::string path = ParamText(evParams, 1, ok);
    m_SyncEvent(NotiData{kDownload, std::move(path)}, callback);
}

// The containers are class-wide, so this drops the waiting jobs of every manager, not just those
// added through this one.
void ThreadManager::ClearTask() {
    std::lock_guard lock(m_lockObject);
    s_events.clear();
    s_backoff.clear();
    currTaskCount = 0;
}

}  // namespace Corvane
