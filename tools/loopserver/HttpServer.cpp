/*
 * Runs a cpp-httplib server on its own thread and answers each request from the first source that
 * has a reply: queue, standing script, login key check, served folder, built-in default. The
 * handler picks the reply before it stores the record and wakes the waiters, so a request seen
 * through Requests or WaitUntil already has its reply chosen. mutex_ guards the scripts, settings
 * and records shared by callers and serving threads; port_ needs no lock because it is set before
 * the thread starts.
 */
#include "HttpServer.h"

#include <httplib.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/crypto/Md5.h"

namespace Loop {

struct HttpServer::Impl {
    httplib::Server server;
    std::thread thread;
};

std::string HttpRecord::Header(std::string_view name) const {
    auto lower = [](std::string_view text) {
        std::string out(text);
        // The cast matters because tolower is undefined for negative char values.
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
        // Must be called without mutex_ held: Answer locks it itself and std::mutex is not
        // recursive.
        const HttpReply reply = Answer(request.path, request.body);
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
    // Thrown before the thread exists, so there is nothing to stop or join.
    if (port <= 0) throw std::runtime_error("loopback HTTP server: no port on 127.0.0.1");
    port_ = uint16_t(port);
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // Until it runs, a stop would not reach the listening loop.
    while (!impl_->server.is_running()) std::this_thread::yield();
}

HttpServer::~HttpServer() {
    // Ends listen_after_bind so that the join can return. Both must come before the members are
    // destroyed, because the handler uses them through `this`.
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

void HttpServer::Script(std::string_view path, HttpReply reply) {
    std::lock_guard lock(mutex_);
    standing_[std::string(path)] = std::move(reply);
}

// Queued replies outrank the standing one. With 500 and 503 queued and 200 scripted, four requests
// for the path get 500, 503, 200, 200.
void HttpServer::Queue(std::string_view path, HttpReply reply) {
    std::lock_guard lock(mutex_);
    queued_[std::string(path)].push_back(std::move(reply));
}

void HttpServer::SetGamePort(uint16_t port) {
    std::lock_guard lock(mutex_);
    gamePort_ = port;
}

void HttpServer::SetGameServer(std::string host, uint16_t port) {
    // One lock for both fields, so a login reply cannot pair the new host with the old port.
    std::lock_guard lock(mutex_);
    gameHost_ = std::move(host);
    gamePort_ = port;
}

void HttpServer::ServeFiles(std::string_view prefix, std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    // Give the prefix without a trailing slash, since FileReply adds one. A second call replaces
    // the first folder.
    filePrefix_ = std::string(prefix);
    fileFolder_ = std::move(folder);
}

void HttpServer::SetLoginKey(std::string key) {
    std::lock_guard lock(mutex_);
    loginKey_ = std::move(key);
}

HttpReply HttpServer::Answer(const std::string& path, const std::string& body) {
    // Held to the end, so the const helpers below read the settings without locking. They must not
    // lock mutex_ themselves.
    std::lock_guard lock(mutex_);
    // A drained queue stays in the map as an empty deque, hence the second test.
    if (auto q = queued_.find(path); q != queued_.end() && !q->second.empty()) {
        HttpReply reply = std::move(q->second.front());
        q->second.pop_front();
        return reply;
    }
    // Comes before the key check, so a scripted login reply is given whatever the signature.
    if (auto s = standing_.find(path); s != standing_.end()) return s->second;
    if (path == LoginPath && !loginKey_.empty() && !SignedWithKey(body))
        return {403, R"({"error":"the login request is not signed with the login key"})"};
    if (std::optional<HttpReply> file = FileReply(path)) return *file;
    return DefaultReply(path);
}

bool HttpServer::SignedWithKey(const std::string& body) const {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the check.
    const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
    if (!request.is_object()) return false;
    auto text = [&request](const char* key) {
        const auto it = request.find(key);
        return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string sign = text("sign");
    // The fields are joined in this order with no separator: pfId "1", clientId "2", empty params,
    // data "x" and key "k" hash "12xk". A missing or non-text field counts as empty.
    return !sign.empty() &&
           sign == Engine::Md5::Hex(text("pfId") + text("clientId") + text("params") + text("data") + loginKey_);
}

// nullopt means the path is not under the prefix and DefaultReply decides; a bad name under the
// prefix ends here with 404. With "/res", the path "/resource/a" does not match.
std::optional<HttpReply> HttpServer::FileReply(const std::string& path) const {
    if (fileFolder_.empty() || !path.starts_with(filePrefix_ + "/")) return std::nullopt;
    const std::filesystem::path relative(path.substr(filePrefix_.size() + 1));
    // Only plain names below the folder: no root, no "..", no "." and no empty segment.
    if (relative.empty() || relative.is_absolute()) return HttpReply{404, R"({"error":"no such file"})"};
    // A trailing slash, as in "a/", shows up as an empty last part.
    for (const auto& part : relative)
        if (part.empty() || part == "." || part == "..") return HttpReply{404, R"({"error":"no such file"})"};
    std::ifstream in(fileFolder_ / relative, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(fileFolder_ / relative, ec))
        return HttpReply{404, R"({"error":"no such file"})"};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string content = std::move(bytes).str();
    if (relative.extension() == ".json") {
        constexpr std::string_view marker = "@BASE@";
        const std::string base = Base();
        for (size_t at = content.find(marker); at != std::string::npos; at = content.find(marker, at + base.size()))
            content.replace(at, marker.size(), base);
    }
    return HttpReply{200, std::move(content)};
}

HttpReply HttpServer::DefaultReply(const std::string& path) const {
    if (path == LoginPath) {
        // serverData is a text that itself holds JSON, hence the escaped quotes. gameHost_ goes in
        // unescaped, so it must hold no quote or backslash.
        return {200, R"({"serverIpPort":")" + gameHost_ + ":" + std::to_string(gamePort_) + R"(","check":0,"sourceUrl":")" +
                         Base() + R"(/res","platformId":1,"data":{"status":0,"msg":"","notice":"","title":""},)"
                         R"("serverData":"{\"userId\":1,\"userName\":\"loop_qz\",\"serverId\":1,\"playerId\":1,)"
                         R"(\"token\":\"loop\",\"channelId\":\"0\",\"platformId\":\"1\"}"})"};
    }
    if (path == ServerListPath) return {200, R"({"status":0,"servers":[{"id":1,"name":"loop"}]})"};
    if (path == NoticePath || path == NoticeMainPath) return {200, R"({"title":"loop","notice":"hello"})"};
    for (std::string_view known : Paths)
        if (path == known) return {200, R"({"code":0})"};
    // The added slash keeps "/login/..." paths out; "/log" alone gets 404.
    if (path.starts_with(std::string(LogPrefix) + "/")) return {200, R"({"code":0})"};
    return {404, R"({"error":"no such endpoint"})"};
}

std::string HttpServer::RecordJson(std::string_view baseText, std::string_view extra) {
    const std::string base(baseText);
    // Each address and its API part must join to one of the path constants: base + "/login" +
    // "/token" is LoginPath. Change them together.
    std::string record = R"({"Id":1,"Name":"loop","LoginUrl":")" + base + R"(/login","LoginApi":"/token",)" +
                         R"("ServerListApi":"/servers","SysUrl":")" + base + R"(/sys","LaunchApi":"/launch",)" +
                         R"("GuidApi":"/guide","FeedbackApi":"/feedback","NoticeApi":"/notice",)" +
                         R"("NoticeMainApi":"/notice/main","ClickUrl":"/click","BindUrl":")" + base +
                         R"(/bind","BindApi":"/account","PayVQApi":"/payvq","SysUrl2":")" + base +
                         std::string(LogPrefix) + R"(")";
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
    // `done` runs with this lock held, so it must not call back into methods that take it, such as
    // Requests. It is tested before the first wait, so earlier requests count.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(requests_); });
}

}  // namespace Loop
