#pragma once
// An HTTP server on 127.0.0.1 for tests: answers every endpoint of the operator's web services
// (login, server list, notices, feedback, launch, guide and click logs, bind, pay report, the
// launch log's ingress) under fixed paths, each with a scripted status and body, serves the files
// of a folder (a resource server), and records every request it receives.
// cpp-httplib serves on the server's own threads; the calls below are safe from any thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Loop {

struct HttpReply {
    int status = 200;
    std::string body;
};

struct HttpRecord {
    std::string method;  // "GET" or "POST"
    std::string path;
    std::multimap<std::string, std::string> query;  // decoded query parameters
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string Header(std::string_view name) const;  // first value, any case; "" when absent
};

class HttpServer {
public:
    // The endpoint paths, as the record of ServerRecordJson names them.
    static constexpr std::string_view LoginPath = "/login/token";
    static constexpr std::string_view ServerListPath = "/login/servers";
    static constexpr std::string_view NoticePath = "/sys/notice";
    static constexpr std::string_view NoticeMainPath = "/sys/notice/main";
    static constexpr std::string_view FeedbackPath = "/sys/feedback";
    static constexpr std::string_view LaunchPath = "/sys/launch";
    static constexpr std::string_view GuidPath = "/sys/guide";
    static constexpr std::string_view ClickPath = "/sys/click";
    static constexpr std::string_view BindPath = "/bind/account";
    static constexpr std::string_view PayVQPath = "/bind/payvq";
    static constexpr std::string_view Paths[] = {LoginPath,  ServerListPath, NoticePath, NoticeMainPath,
                                                 FeedbackPath, LaunchPath,   GuidPath,   ClickPath,
                                                 BindPath,   PayVQPath};
    // The launch log's ingress base (the record's SysUrl2): every path under it answers code 0.
    static constexpr std::string_view LogPrefix = "/log";

    HttpServer();   // listening when it returns
    ~HttpServer();  // stops serving
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The reply to every request for `path` from now on. Until set, each endpoint answers 200
    // with a small valid body (the login a status-0 reply naming GamePort).
    void Script(std::string_view path, HttpReply reply);
    // The reply to the next request for `path` only, before the standing one; queued in order.
    void Queue(std::string_view path, HttpReply reply);
    // The game server the default login reply names (host "127.0.0.1" unless given).
    void SetGamePort(uint16_t port);
    void SetGameServer(std::string host, uint16_t port);
    // The files of `folder` under `prefix` ("/res": GET /res/a/b serves folder/a/b), answered
    // after the scripted replies; a path that is not a plain relative path inside the folder is
    // answered 404. In ".json" files the text "@BASE@" is replaced by Base(), so version
    // documents can name this server without knowing its port beforehand.
    void ServeFiles(std::string_view prefix, std::filesystem::path folder);
    // The login requests' signing key: once set, a login request whose "sign" is not the MD5 of
    // its pfId, clientId, params and data and the key is answered 403.
    void SetLoginKey(std::string key);

    // One server record of "server.lua" whose addresses point at this server, with `extra`
    // fields (a JSON object's members, without braces) appended when not empty.
    std::string ServerRecordJson(std::string_view extra = {}) const { return RecordJson(Base(), extra); }
    // The same for a server of this kind at `base` ("http://host:port").
    static std::string RecordJson(std::string_view base, std::string_view extra = {});

    std::vector<HttpRecord> Requests() const;
    std::vector<HttpRecord> RequestsFor(std::string_view path) const;
    // Waits until `done` holds for the requests received; false on timeout.
    bool WaitUntil(const std::function<bool(const std::vector<HttpRecord>&)>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    struct Impl;
    HttpReply Answer(const std::string& path, const std::string& body);
    HttpReply DefaultReply(const std::string& path) const;
    std::optional<HttpReply> FileReply(const std::string& path) const;
    bool SignedWithKey(const std::string& body) const;

    std::unique_ptr<Impl> impl_;
    uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<HttpRecord> requests_;
    std::map<std::string, HttpReply, std::less<>> standing_;
    std::map<std::string, std::deque<HttpReply>, std::less<>> queued_;
    std::string gameHost_ = "127.0.0.1";
    uint16_t gamePort_ = 0;
    std::string filePrefix_;
    std::filesystem::path fileFolder_;
    std::string loginKey_;

    friend struct Impl;
};

}  // namespace Loop
