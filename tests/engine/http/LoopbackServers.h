#pragma once
// Loopback servers for the HTTP client's tests, bound to 127.0.0.1 on a port the system picks.
//   HttpServer: cpp-httplib serving version documents, file lists, files and faults on demand.
//   RawServer: a bare socket that records each request's bytes and answers with scripted bytes or
//   a connection reset, for what a real server will not do.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace EngineTest {

class HttpServer {
public:
    // A plain server, or the one given (an httplib::SSLServer for TLS).
    explicit HttpServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
    ~HttpServer();
    httplib::Server& server() { return *server_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string TlsUrl(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    int hits() const { return hits_; }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::atomic<int> hits_{0};
    std::thread thread_;
};

// A self-signed certificate (its own issuer) for a name: "IP:127.0.0.1" or "DNS:some.host".
class TestCertificate {
public:
    explicit TestCertificate(const std::string& subjectAltName);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;
    // A TLS server presenting this certificate.
    std::unique_ptr<httplib::Server> MakeServer() const;
    // The certificate as PEM, for a client's trusted store.
    std::string Pem() const;

private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
};

class RawServer {
public:
    // `reply` is written after each request; empty: the connection is reset instead.
    explicit RawServer(std::string reply);
    ~RawServer();
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> requests();

private:
    void Serve();

    std::string reply_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace EngineTest
