#pragma once
// The HTTP seam of the system: requests, their results and the client interface that the hot
// update, the launch log and the network manager share. A client sends nothing by itself: it
// moves every request on by one step per Poll, which the engine runs once per frame on the main
// thread (HttpFrameHook), and completes each request's operation inside a Poll.
//
//   auto op = client.Send({.url = "http://host/version.txt"});
//   co_await op;                                  // in a routine; or op->AddCompleted(...)
//   if (op->result().IsOk()) use(op->result().body);
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace Engine {

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent in this order, after the client's own.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // the raw POST body
    // Empty: the body is kept in memory. Otherwise the body is written to this file: the file is
    // replaced only by a complete 200 reply, and is left as it was on any other outcome.
    std::string filePath;
    // File requests: when set (32 hex digits), the body's MD5 must equal it before the file is
    // replaced; a mismatch is the error Integrity and leaves the file as it was.
    std::string expectedMd5;
};

// Why a request got no usable reply; None when a status line and the whole body arrived.
enum class HttpError {
    None,
    Network,         // resolve, connect, TLS, reset, truncated body, protocol error
    Timeout,         // the whole request took longer than the client's time-out
    TooLarge,        // the body passed the client's limit
    FileWrite,       // the body could not be written to the request's file
    Integrity,       // the body's MD5 is not the request's expected one
    InvalidRequest,  // refused before sending (a header with a line break or a bad name)
    Aborted,         // the client was destroyed first
};

const char* HttpErrorName(HttpError error);

enum class HttpStatusClass { None, Informational, Success, Redirect, ClientError, ServerError };

struct HttpResult {
    HttpError error = HttpError::None;
    std::string errorText;  // empty when error is None
    int status = 0;         // the reply's status; 0 when none arrived
    std::string body;       // memory replies only
    uint64_t bodyBytes = 0;
    bool fileWritten = false;  // file requests: the file now holds the body

    bool IsNetworkError() const { return error != HttpError::None; }
    HttpStatusClass statusClass() const;
    // A reply with a 4xx or 5xx status.
    bool IsHttpError() const;
    // The only outcome whose body is the resource: every byte of a 200 reply.
    bool IsOk() const { return error == HttpError::None && status == 200; }
};

// One request in flight; completes (isDone) inside the Poll that finishes it.
class HttpOperation : public AsyncOperation {
public:
    explicit HttpOperation(HttpRequest request) : request_(std::move(request)) {}
    const HttpRequest& request() const { return request_; }
    const HttpResult& result() const { return result_; }

    // For clients: stores the result and completes the operation.
    void Finish(HttpResult result);

private:
    HttpRequest request_;
    HttpResult result_;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Queues a request; nothing is sent before the next Poll.
    virtual std::shared_ptr<HttpOperation> Send(HttpRequest request) = 0;
    // One step of every request in flight; completes the finished ones. A Poll from inside a
    // completion callback does nothing.
    virtual void Poll() = 0;
    // Requests sent and not yet completed.
    virtual size_t inFlight() const = 0;
};

// Checks a request before sending: every header name a token and no line break in any value.
// Empty when acceptable, else the reason.
std::string CheckHttpRequest(const HttpRequest& request);

}  // namespace Engine
