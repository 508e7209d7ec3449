/*
 * Plays scripted replies to requests, with a poll counter in place of time. Send chooses the reply
 * at once and stores it with the poll in which it is due; Poll advances the counter, splits off
 * the due entries and completes them with what Resolve builds. Waiting entries refer to their
 * record by index, which stays valid when the record list grows.
 */
#include "engine/http/FakeHttpClient.h"

#include <algorithm>

#include "engine/http/HttpFileSink.h"

namespace Engine {

void FakeHttpClient::SetReply(const std::string& url, Reply reply) { standing_[url] = std::move(reply); }

void FakeHttpClient::QueueReply(const std::string& url, Reply reply) { queued_[url].push_back(std::move(reply)); }

std::shared_ptr<HttpOperation> FakeHttpClient::Send(HttpRequest request) {
    auto operation = std::make_shared<HttpOperation>(request);
    Reply reply;
    if (auto problem = CheckHttpRequest(request); !problem.empty()) {
        // The text travels in the reply's body, and Resolve turns it into errorText.
        reply = Reply{0, problem, HttpError::InvalidRequest, 1};
    } else if (auto q = queued_.find(request.url); q != queued_.end() && !q->second.empty()) {
        // Queued replies are used up one by one; when none is left, the standing reply answers
        // again.
        reply = std::move(q->second.front());
        q->second.pop_front();
    } else if (auto s = standing_.find(request.url); s != standing_.end()) {
        reply = s->second;
    } else {
        reply = Reply{0, "no scripted reply for " + request.url, HttpError::Network, 1};
    }
    records_.push_back({std::move(request), polls_, 0, operation});
    // After poll 5, a reply with polls 1 is due in poll 6 and one with 3 in poll 8. A value of 0
    // is raised to 1, so a request does not complete before the next poll.
    const int64_t due = reply.polls == kHeld ? -1 : int64_t(polls_) + std::max(reply.polls, 1);
    waiting_.push_back({records_.size() - 1, std::move(reply), due});
    return operation;
}

void FakeHttpClient::Release(const std::string& url) {
    // Only held entries are changed; a reply that already has a due poll keeps it.
    for (auto& w : waiting_)
        if (w.duePoll < 0 && (url.empty() || records_[w.record].request.url == url)) w.duePoll = int64_t(polls_) + 1;
}

HttpResult FakeHttpClient::Resolve(const HttpRequest& request, const Reply& reply) {
    HttpResult result;
    // Other errors report status 0, so a Timeout scripted with status 200 gives 0.
    result.status = reply.error == HttpError::None || reply.error == HttpError::Network ? reply.status : 0;
    result.error = reply.error;
    if (reply.error != HttpError::None) {
        result.errorText = reply.body.empty() ? HttpErrorName(reply.error) : reply.body;
        return result;
    }
    result.bodyBytes = reply.body.size();
    if (request.filePath.empty()) {
        result.body = reply.body;
    } else if (result.IsOk()) {
        HttpFileSink sink(request.filePath, request.expectedMd5);
        if (sink.Write(reply.body) && sink.Commit()) {
            result.fileWritten = true;
        } else {
            result.error = sink.mismatch() ? HttpError::Integrity : HttpError::FileWrite;
            result.errorText = sink.error();
        }
    }
    return result;
}

void FakeHttpClient::Poll() {
    if (polling_) return;
    polling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{polling_};
    ++polls_;
    // Completed in sending order; requests sent from a completion wait for a later poll.
    std::vector<Waiting> due;
    std::vector<Waiting> rest;
    for (auto& w : waiting_) (w.duePoll >= 0 && uint64_t(w.duePoll) <= polls_ ? due : rest).push_back(std::move(w));
    // Settled before the completions, because a Send from one of them appends to this list.
    waiting_ = std::move(rest);
    for (auto& w : due) {
        records_[w.record].completedAtPoll = polls_;
        // Copied out, since a Send during the completion may reallocate records_.
        auto operation = records_[w.record].operation;
        operation->Finish(Resolve(operation->request(), w.reply));
    }
}

}  // namespace Engine
