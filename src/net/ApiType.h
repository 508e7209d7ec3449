#pragma once
// The kinds of the client's requests to the operator's web services, and one queued reply.
#include <cstdint>
#include <string>

namespace Corvane {

enum class ApiType : int32_t {
    None = -1,
    Login = 0,
    GetServerList = 1,
    GetNotice = 2,
    Feedback = 3,
    Launch = 4,
    Guid = 5,
    GetNoticeMain = 6,
    Click = 7,
    Bind = 8,
    PayVQ = 9,
};

// A reply waiting for the network manager's per-frame step to hand it to its receiver.
struct Response {
    ApiType Type = ApiType::None;
    std::string content;
};

}  // namespace Corvane
