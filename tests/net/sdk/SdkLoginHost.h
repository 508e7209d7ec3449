#pragma once
// A recording SDK host whose logins go to an HTTP-half manager, as the engine's host sends them
// to the network manager; every other call is recorded.
#include <string>

#include "net/NetworkManagerHttp.h"
#include "net/sdk/SdkHost.h"

namespace Corvane::SdkTest {

class LoginHost : public RecordingSdkHost {
public:
    explicit LoginHost(NetworkManagerHttp& net) : net_(net) {}
    void Login(const std::string& data) override {
        RecordingSdkHost::Login(data);
        net_.Login(data, "0", 0);
    }

private:
    NetworkManagerHttp& net_;
};

}  // namespace Corvane::SdkTest
