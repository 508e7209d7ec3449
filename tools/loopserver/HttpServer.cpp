#include "HttpServer.h"

#include <httplib.h>

#include <cctype>
#include <stdexcept>
#include <thread>

namespace Loop {

struct HttpServer::Impl {
    httplib::Server server;
    std::thread thread;
};

std::string HttpRecord::Header(std::string_view name) const {
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers)
        if (lower(key) == wanted) return value;
    return {};
}

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        HttpRecord record{.method = request.method,
                          .path = request.path,
                          .query = {request.params.begin(), request.params.end()},
                          .headers = {request.headers.begin(), request.headers.end()},
                          .body = request.body};
        const HttpReply reply = Answer(request.path);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(record));
        }
        changed_.notify_all();
        response.status = reply.status;
        response.set_content(reply.body, "application/json");
    };
    // Every path, so a request to a wrong address is recorded too (and answered 404).
    impl_->server.Get(".*", handle);
    impl_->server.Post(".*", handle);
    const int port = impl_->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("loopback HTTP server: no port on 127.0.0.1");
    port_ = uint16_t(port);
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // Until it runs, a stop would not reach the listening loop.
    while (!impl_->server.is_running()) std::this_thread::yield();
}

HttpServer::~HttpServer() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

void HttpServer::Script(std::string_view path, HttpReply reply) {
    std::lock_guard lock(mutex_);
    standing_[std::string(path)] = std::move(reply);
}

void HttpServer::Queue(std::string_view path, HttpReply reply) {
    std::lock_guard lock(mutex_);
    queued_[std::string(path)].push_back(std::move(reply));
}

void HttpServer::SetGamePort(uint16_t port) {
    std::lock_guard lock(mutex_);
    gamePort_ = port;
}

HttpReply HttpServer::Answer(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto q = queued_.find(path); q != queued_.end() && !q->second.empty()) {
        HttpReply reply = std::move(q->second.front());
        q->second.pop_front();
        return reply;
    }
    if (auto s = standing_.find(path); s != standing_.end()) return s->second;
    return DefaultReply(path);
}

HttpReply HttpServer::DefaultReply(const std::string& path) const {
    if (path == LoginPath) {
        return {200, R"({"serverIpPort":"127.0.0.1:)" + std::to_string(gamePort_) + R"(","check":0,"sourceUrl":")" +
                         Base() + R"(/res","platformId":1,"data":{"status":0,"msg":"","notice":"","title":""},)"
                         R"("serverData":"{\"userId\":1,\"userName\":\"loop_qz\",\"serverId\":1,\"playerId\":1,)"
                         R"(\"token\":\"loop\",\"channelId\":\"0\",\"platformId\":\"1\"}"})"};
    }
    if (path == ServerListPath) return {200, R"({"status":0,"servers":[{"id":1,"name":"loop"}]})"};
    if (path == NoticePath || path == NoticeMainPath) return {200, R"({"title":"loop","notice":"hello"})"};
    for (std::string_view known : Paths)
        if (path == known) return {200, R"({"code":0})"};
    return {404, R"({"error":"no such endpoint"})"};
}

std::string HttpServer::ServerRecordJson(std::string_view extra) const {
    const std::string base = Base();
    std::string record = R"({"Id":1,"Name":"loop","LoginUrl":")" + base + R"(/login","LoginApi":"/token",)" +
                         R"("ServerListApi":"/servers","SysUrl":")" + base + R"(/sys","LaunchApi":"/launch",)" +
                         R"("GuidApi":"/guide","FeedbackApi":"/feedback","NoticeApi":"/notice",)" +
                         R"("NoticeMainApi":"/notice/main","ClickUrl":"/click","BindUrl":")" + base +
                         R"(/bind","BindApi":"/account","PayVQApi":"/payvq")";
    if (!extra.empty()) record += "," + std::string(extra);
    return record + "}";
}

std::vector<HttpRecord> HttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<HttpRecord> HttpServer::RequestsFor(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<HttpRecord> found;
    for (const HttpRecord& record : requests_)
        if (record.path == path) found.push_back(record);
    return found;
}

bool HttpServer::WaitUntil(const std::function<bool(const std::vector<HttpRecord>&)>& done,
                           std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(requests_); });
}

}  // namespace Loop
