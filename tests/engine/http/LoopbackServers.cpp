/*
 * Runs the loopback servers on background threads and makes the certificate that the TLS variant
 * presents. Both servers bind in their constructor, before the thread starts, so the port is known
 * and connections can be made as soon as the object exists. Their destructors signal the thread
 * and join it before the members it uses go away. The raw server's request list is shared between
 * its thread and the test under a mutex.
 */
#include "LoopbackServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace EngineTest {

HttpServer::HttpServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
    // Runs before routing, so requests without a matching route count as hits too. Returning
    // Unhandled lets the normal handlers go on to answer.
    server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++hits_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, because unwinding with a joinable std::thread member would
    // end the process.
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    // listen_after_bind blocks until the server is stopped, so it needs its own thread. The wait
    // below it means that the constructor returns with the server already running, and stop() in
    // the destructor has a running server to stop.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpServer::~HttpServer() {
    server_->stop();
    thread_.join();
}

TestCertificate::TestCertificate(const std::string& subjectAltName) {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    // X.509 versions count from zero, so 2 means version 3, which extensions require.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Valid from an hour ago to an hour ahead, which leaves room for small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("loopback test"), -1,
                               -1, 0);
    X509_set_issuer_name(cert_, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject, since it signs itself. It is marked as
    // a CA below so that a client can trust it as its own root.
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, subjectAltName},
                                     std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        X509_add_ext(cert_, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (!key_ || X509_sign(cert_, key_, EVP_sha256()) == 0) throw std::runtime_error("cannot make a test certificate");
}

TestCertificate::~TestCertificate() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
}

std::unique_ptr<httplib::Server> TestCertificate::MakeServer() const {
    return std::make_unique<httplib::SSLServer>(cert_, key_);
}

std::string TestCertificate::Pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert_);
    char* data = nullptr;
    // This yields a pointer into the BIO's own buffer, which has no terminating zero. The string
    // must therefore be copied by size, and before BIO_free.
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, size_t(size));
    BIO_free(bio);
    return pem;
}

RawServer::RawServer(std::string reply) : reply_(std::move(reply)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads back the choice.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

RawServer::~RawServer() {
    stop_ = true;
    // Serve wakes from its polls every 20 ms to check stop_, so the join is short. The socket is
    // closed only afterwards, so the thread never polls a descriptor that was closed or reused.
    thread_.join();
    ::close(listenFd_);
}

std::vector<std::string> RawServer::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Handles one connection at a time and one request per connection: read, record, answer, close.
void RawServer::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        // Reads the head, then as many body bytes as Content-Length gives.
        std::string in;
        // npos means the length is not known yet. No buffer reaches that size, so reading goes on
        // until the head is complete.
        size_t need = std::string::npos;
        char buf[4096];
        while (!stop_) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, size_t(n));
            const size_t head = in.find("\r\n\r\n");
            if (head != std::string::npos && need == std::string::npos) {
                size_t length = 0;
                const size_t at = in.find("Content-Length: ");
                // 16 is the length of "Content-Length: ". With the head ending at offset 50 and a
                // length of 10, `need` becomes 50 + 4 + 10 = 64. A match past the head belongs to
                // the body and is ignored, and without the header the body counts as empty.
                if (at != std::string::npos && at < head) length = std::stoul(in.substr(at + 16));
                need = head + 4 + length;
            }
            if (in.size() >= need) break;
        }
        {
            std::lock_guard lock(mutex_);
            // Recorded before the answer goes out, so a client that has its reply can already find
            // its request in requests().
            requests_.push_back(in);
        }
        if (reply_.empty()) {
            // Lingering for zero seconds makes close() send a reset instead of an orderly end of
            // stream.
            linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        } else {
            ::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        }
        ::close(fd);
    }
}

}  // namespace EngineTest
