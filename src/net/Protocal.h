#pragma once
// The local event codes of the socket (never sent on the wire; server message ids share their
// number space) and the cause given to a disconnection.
#include <cstdint>
#include <string_view>

namespace Corvane {

struct Protocal {
    static constexpr int32_t Connect = 101;       // the connection is established
    static constexpr int32_t Exception = 102;     // the connection failed or broke through an error
    static constexpr int32_t Disconnect = 103;    // the connection was lost or found closed
    static constexpr int32_t SendSucceed = 100001;  // one buffer was written completely
    static constexpr int32_t ReSend = 100002;     // reserved: nothing raises it
    static constexpr int32_t Notice = 100003;     // reserved: nothing raises it
};

enum class DisType : int32_t { Exception = 0, Disconnect = 1 };

constexpr std::string_view DisTypeName(DisType dis) {
    return dis == DisType::Exception ? "Exception" : "Disconnect";
}

}  // namespace Corvane
