/*
 * Runs HTTP requests as libcurl easy handles under one multi handle. Send checks a request and
 * either sets up a Job for it or parks its refusal; Poll moves the transfers on, takes finished
 * jobs out of the map and passes them to Finish, which turns curl's code into an HttpResult and
 * settles the file. Completing an operation can run caller code that calls Send or Poll again. For
 * that reason lists are moved to locals before their operations are completed, and Poll guards
 * itself with a flag.
 */
#include "engine/http/CurlHttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/http/HttpFileSink.h"

namespace Engine {

namespace {

// curl_global_init is to run once for the process, however many clients are made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult Aborted() {
    HttpResult result;
    result.error = HttpError::Aborted;
    result.errorText = "the client closed";
    return result;
}

}  // namespace

// What one transfer needs while curl holds raw pointers into it (the write target and the error
// buffer). It lives behind a unique_ptr, so its address stays the same when ownership moves from
// the map to Poll's list.
struct CurlHttpClient::Job {
    // Keeps the request alive while curl reads the POST body from it, even if the caller has
    // dropped its own pointer.
    std::shared_ptr<HttpOperation> operation;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    uint64_t limit = 0;
    std::string body;
    uint64_t bytes = 0;
    bool tooLarge = false;
    std::optional<HttpFileSink> file;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle must already be out of the multi handle here; Poll and the client's
    // destructor both remove it first.
    ~Job() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    // Called by curl for each piece of the body. Any return other than n makes curl stop with
    // CURLE_WRITE_ERROR.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& job = *static_cast<Job*>(user);
        const size_t n = size * count;
        // Tested before counting, so a body of exactly the limit passes: with a limit of 10 and 8
        // bytes received, 2 more are taken and 3 abort.
        if (job.bytes + n > job.limit) {
            job.tooLarge = true;
            return 0;  // aborts the transfer
        }
        job.bytes += n;
        if (job.file) return job.file->Write({data, n}) ? n : 0;
        job.body.append(data, n);
        return n;
    }
};

CurlHttpClient::CurlHttpClient(HttpClientSettings settings) : settings_(std::move(settings)) {
    GlobalInit();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, settings_.maxConnectionsPerHost);
}

CurlHttpClient::~CurlHttpClient() {
    // Set before any completion runs, so a Send from one is answered at once and adds nothing to
    // the containers being emptied.
    closing_ = true;
    auto jobs = std::move(jobs_);
    jobs_.clear();
    // Detached before the completions run and before the jobs are destroyed, since a Job frees its
    // easy handle.
    for (auto& [easy, job] : jobs) curl_multi_remove_handle(multi_, easy);
    for (auto& [easy, job] : jobs) {
        job->operation->Finish(Aborted());
    }
    jobs.clear();
    // Refused requests that no Poll has completed yet still get their own InvalidRequest result.
    for (auto& [operation, result] : refused_) operation->Finish(std::move(result));
    curl_multi_cleanup(multi_);
}

std::shared_ptr<HttpOperation> CurlHttpClient::Send(HttpRequest request) {
    auto operation = std::make_shared<HttpOperation>(std::move(request));
    const HttpRequest& req = operation->request();
    if (closing_) {  // sent from a completion while the client closes
        operation->Finish(Aborted());
        return operation;
    }
    if (auto problem = CheckHttpRequest(req); !problem.empty()) {
        Log::Error("HTTP request refused: " + problem);
        HttpResult result;
        result.error = HttpError::InvalidRequest;
        result.errorText = std::move(problem);
        refused_.emplace_back(operation, std::move(result));  // completes in the next Poll
        return operation;
    }

    auto job = std::make_unique<Job>();
    job->operation = operation;
    job->limit = settings_.maxBodyBytes;
    if (!req.filePath.empty()) job->file.emplace(req.filePath, req.expectedMd5);
    CURL* easy = job->easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, settings_.timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caFile.c_str());
    // Lets curl fail early when the reply announces a larger size; OnBody enforces the limit on
    // replies that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings_.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
    if (req.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Without a size curl would measure the body with strlen and cut it at the first zero
        // byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());  // the operation keeps it
    }
    bool hasExpect = false;
    for (const auto& [name, value] : req.headers) {
        // "Name;" sends a header with an empty value; "Name:" would remove curl's own.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // curl copies the string, so the local line may go out of scope.
        job->headers = curl_slist_append(job->headers, line.c_str());
        // Compared without regard to case, so a caller's own "expect" header is kept as well.
        if (curl_strequal(name.c_str(), "Expect")) hasExpect = true;
    }
    // No "100-continue" round trip before large POST bodies.
    if (!hasExpect) job->headers = curl_slist_append(job->headers, "Expect:");
    // curl does not copy the list, which is why the Job owns it until the transfer is over.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);

    curl_multi_add_handle(multi_, easy);
    jobs_.emplace(easy, std::move(job));
    return operation;
}

// Builds the result of an ended transfer. The status is filled in even on an error, if a status
// line had arrived.
void CurlHttpClient::Finish(Job& job, int curlCode) {
    HttpResult result;
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = int(status);
    result.bodyBytes = job.bytes;
    const auto code = CURLcode(curlCode);
    // Tested first because a stop by OnBody also arrives as CURLE_WRITE_ERROR, which the next
    // branch could not tell from a disk failure.
    if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = HttpError::TooLarge;
        result.errorText = "the body passed the limit of " + std::to_string(job.limit) + " bytes";
    } else if (code == CURLE_WRITE_ERROR && job.file && !job.file->error().empty()) {
        result.error = HttpError::FileWrite;
        result.errorText = job.file->error();
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.error = HttpError::Timeout;
        // The buffer holds curl's detailed message; it stays empty when curl wrote none, and the
        // general text for the code is used.
        result.errorText = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
    } else if (code != CURLE_OK) {
        result.error = HttpError::Network;
        result.errorText = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
    }
    if (job.file) {
        // A 404 for a file request ends in Discard: error stays None, bodyBytes counts what
        // arrived, and neither the file nor result.body receives it.
        if (result.IsOk()) {
            if (job.file->Commit()) {
                result.fileWritten = true;
            } else {
                // The status stays 200 here, but the error makes IsOk false.
                result.error = job.file->mismatch() ? HttpError::Integrity : HttpError::FileWrite;
                result.errorText = job.file->error();
            }
        } else {
            job.file->Discard();
        }
    } else {
        result.body = std::move(job.body);
    }
    job.operation->Finish(std::move(result));
}

void CurlHttpClient::Poll() {
    if (polling_) return;
    polling_ = true;
    // Clears the flag on every way out, also when a completion throws; otherwise later polls would
    // do nothing.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{polling_};
    // A completion may send another bad request, which would grow the vector under the loop. It
    // lands in the emptied member and waits for the next Poll.
    auto refused = std::move(refused_);
    refused_.clear();
    for (auto& [operation, result] : refused) operation->Finish(std::move(result));
    int running = 0;
    curl_multi_perform(multi_, &running);
    // Collect first: completions may send new requests.
    std::vector<std::pair<std::unique_ptr<Job>, int>> done;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = jobs_.find(msg->easy_handle);
        if (it == jobs_.end()) continue;
        // The code is copied because the message does not survive curl_multi_remove_handle, which
        // is also why the handles are removed after this loop.
        done.emplace_back(std::move(it->second), int(msg->data.result));
        // Erased before the completion runs, so inFlight no longer counts this request there.
        jobs_.erase(it);
    }
    for (auto& [job, code] : done) curl_multi_remove_handle(multi_, job->easy);
    for (auto& [job, code] : done) Finish(*job, code);
}

}  // namespace Engine
