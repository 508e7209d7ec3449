/*
 * Turns host names into numeric addresses, either through the system or from scripted tables. Both
 * system lookups share Lookup; both scripted ones record the call and then share Answer, each with
 * its own table and failure map. A failed lookup leaves as std::system_error with the host in its
 * text.
 */
#include "engine/tcp/Resolver.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace Engine::Tcp {

namespace {

std::vector<ResolvedAddress> Lookup(const std::string& host) {
    // The resolve below is synchronous, so this context is never run; the resolver just needs one
    // to be built.
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    std::error_code ec;
    auto results = resolver.resolve(host, "", asio::ip::resolver_base::numeric_service, ec);
    if (ec) throw std::system_error(ec, "resolve " + host);
    std::vector<ResolvedAddress> out;
    for (const auto& r : results) {
        const auto a = r.endpoint().address();
        ResolvedAddress entry{a.to_string(), a.is_v6() ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork};
        bool seen = false;  // getaddrinfo repeats an address once per socket type
        for (const auto& e : out) seen = seen || e == entry;
        if (!seen) out.push_back(std::move(entry));
    }
    return out;
}

std::vector<ResolvedAddress> Answer(const std::map<std::string, std::vector<ResolvedAddress>>& table,
                                    const std::map<std::string, std::error_code>& failures,
                                    const std::string& host) {
    // Failures are checked first, so a host listed in both maps fails.
    if (auto f = failures.find(host); f != failures.end()) throw std::system_error(f->second, "resolve " + host);
    auto it = table.find(host);
    if (it == table.end()) throw std::system_error(asio::error::host_not_found, "resolve " + host);
    return it->second;
}

}  // namespace

std::vector<ResolvedAddress> SystemResolver::GetHostAddresses(const std::string& host) { return Lookup(host); }
std::vector<ResolvedAddress> SystemResolver::GetHostEntry(const std::string& host) { return Lookup(host); }

std::vector<ResolvedAddress> StaticResolver::GetHostAddresses(const std::string& host) {
    {
        // The lock covers calls_ alone; the maps are read without it, which holds only while
        // nobody changes them.
        std::lock_guard lock(mutex_);
        calls_.push_back("addresses:" + host);
    }
    return Answer(addresses, addressFailures, host);
}

std::vector<ResolvedAddress> StaticResolver::GetHostEntry(const std::string& host) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back("entry:" + host);
    }
    return Answer(entries, entryFailures, host);
}

std::vector<std::string> StaticResolver::Calls() const {
    // Returns a copy, so the caller can read it while other threads add calls.
    std::lock_guard lock(mutex_);
    return calls_;
}

}  // namespace Engine::Tcp
