#pragma once
// A scripted client for frame-exact tests: replies are set per URL, every request is recorded
// with the poll it was sent before and the poll that completed it, and the test decides in which
// poll each reply completes. File requests write the scripted body to their file under the same
// rule as the real client (only a complete 200 reply replaces the file).
//
//   FakeHttpClient http;
//   http.SetReply("http://h/v.txt", {.status = 200, .body = "1.0.3"});          // next poll
//   http.SetReply("http://h/f.txt", {.status = 200, .body = "...", .polls = 3}); // third poll
//   http.SetReply("http://h/x", {.status = 500, .polls = FakeHttpClient::kHeld}); // until Release
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/HttpClient.h"

namespace Engine {

class FakeHttpClient final : public IHttpClient {
public:
    static constexpr int kHeld = -1;

    struct Reply {
        int status = 200;
        std::string body;
        HttpError error = HttpError::None;  // not None: a failed request (status still reported)
        // The reply completes in this many polls after the send (1: the next poll); kHeld keeps it
        // until Release.
        int polls = 1;
    };
    struct Record {
        HttpRequest request;
        uint64_t sentAfterPoll = 0;  // polls() when it was sent
        uint64_t completedAtPoll = 0;  // the poll that completed it; 0 while in flight
        std::shared_ptr<HttpOperation> operation;
    };

    // Replies to every request for `url` from now on (a request in flight keeps its reply).
    void SetReply(const std::string& url, Reply reply);
    // Replies to the next request for `url` only, before the standing reply; queued in order.
    void QueueReply(const std::string& url, Reply reply);

    std::shared_ptr<HttpOperation> Send(HttpRequest request) override;
    void Poll() override;
    size_t inFlight() const override { return waiting_.size(); }

    // Held requests for `url` (every URL when empty) complete in the next poll.
    void Release(const std::string& url = {});
    uint64_t polls() const { return polls_; }
    const std::vector<Record>& requests() const { return records_; }

private:
    struct Waiting {
        size_t record;
        Reply reply;
        int64_t duePoll;  // -1: held
    };
    static HttpResult Resolve(const HttpRequest& request, const Reply& reply);

    std::map<std::string, Reply> standing_;
    std::map<std::string, std::deque<Reply>> queued_;
    std::vector<Record> records_;
    std::vector<Waiting> waiting_;
    uint64_t polls_ = 0;
    bool polling_ = false;
};

}  // namespace Engine
