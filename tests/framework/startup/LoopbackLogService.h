/*
 * Runs an httplib server on a thread of its own for as long as the object lives. The handler
 * stores copies of requests under the mutex, and the test's thread takes copies out under the same
 * mutex.
 */
#pragma once
// A launch log service on the loopback interface that records every request it receives and
// answers {"code":0}.
#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/startup/LaunchLog.h"

namespace StartUpTest {

class LoopbackLogService {
public:
    LoopbackLogService() {
        server_.Post(std::string(Corvane::LaunchLog::kPath),
                     [this](const httplib::Request& request, httplib::Response& response) {
                         std::lock_guard lock(mutex_);
                         received_.push_back(request);
                         response.set_content(R"({"code":0})", "application/json");
                     });
        // The port is bound before the thread starts, so Base() gives the right number as soon as
        // the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackLogService() {
        server_.stop();
        // Waits until listening has ended, since the handler uses the members below and destroying
        // a joinable std::thread ends the program.
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The last request received.
    std::optional<httplib::Request> Received() {
        std::lock_guard lock(mutex_);
        if (received_.empty()) return std::nullopt;
        return received_.back();
    }
    std::vector<httplib::Request> All() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<httplib::Request> received_;
};

}  // namespace StartUpTest
