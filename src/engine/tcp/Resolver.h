#pragma once
// Name resolution behind an interface, so connects can be tested with scripted address lists.
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace Engine::Tcp {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

struct ResolvedAddress {
    std::string address;  // numeric text, e.g. "127.0.0.1" or "::1"
    AddressFamily family = AddressFamily::InterNetwork;
    friend bool operator==(const ResolvedAddress&, const ResolvedAddress&) = default;
};

class IResolver {
public:
    virtual ~IResolver() = default;
    // The host's addresses in the order the system gives them. Throws std::system_error.
    virtual std::vector<ResolvedAddress> GetHostAddresses(const std::string& host) = 0;
    // The host entry's address list: the second lookup of the IPv6 path. Throws std::system_error.
    virtual std::vector<ResolvedAddress> GetHostEntry(const std::string& host) = 0;
};

// The system's resolver (getaddrinfo through asio); blocks the calling thread.
class SystemResolver final : public IResolver {
public:
    std::vector<ResolvedAddress> GetHostAddresses(const std::string& host) override;
    std::vector<ResolvedAddress> GetHostEntry(const std::string& host) override;
};

// Fixed answers per host, for tests; nothing leaves the machine. A host without an answer fails
// with host_not_found; a host listed in a failure map fails that lookup with the given error.
// Fill the maps before the first lookup; lookups may then come from any thread.
class StaticResolver final : public IResolver {
public:
    std::map<std::string, std::vector<ResolvedAddress>> addresses;
    std::map<std::string, std::vector<ResolvedAddress>> entries;
    std::map<std::string, std::error_code> addressFailures;
    std::map<std::string, std::error_code> entryFailures;

    std::vector<ResolvedAddress> GetHostAddresses(const std::string& host) override;
    std::vector<ResolvedAddress> GetHostEntry(const std::string& host) override;
    // "addresses:<host>" / "entry:<host>", in call order.
    std::vector<std::string> Calls() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace Engine::Tcp
