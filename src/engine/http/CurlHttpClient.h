#pragma once
// The real client, on libcurl's multi interface: every Poll is one non-blocking transfer step of
// all requests together. Redirects are not followed (a 3xx is the result). Certificate and host
// name verification are always on; TLS below 1.2 is refused.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/http/HttpClient.h"

namespace Engine {

struct HttpClientSettings {
    long timeoutSeconds = 600;        // the whole request, connect to last byte
    long maxConnectionsPerHost = 512;
    uint64_t maxBodyBytes = 16ull << 20;  // a longer body fails the request (TooLarge)
    // Trusted certificates (PEM) instead of the system store; verification stays on either way.
    std::string caFile;
};

class CurlHttpClient final : public IHttpClient {
public:
    explicit CurlHttpClient(HttpClientSettings settings = {});
    // Requests still in flight complete with Aborted, and so do requests sent meanwhile.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpOperation> Send(HttpRequest request) override;
    void Poll() override;
    size_t inFlight() const override { return jobs_.size() + refused_.size(); }
    const HttpClientSettings& settings() const { return settings_; }

private:
    struct Job;
    void Finish(Job& job, int curlCode);

    HttpClientSettings settings_;
    void* multi_ = nullptr;  // CURLM*
    std::unordered_map<void*, std::unique_ptr<Job>> jobs_;  // by easy handle
    std::vector<std::pair<std::shared_ptr<HttpOperation>, HttpResult>> refused_;
    bool polling_ = false;
    bool closing_ = false;
};

}  // namespace Engine
