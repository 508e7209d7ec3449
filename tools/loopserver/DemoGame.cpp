/*
 * Registers fixed replies for the login and heartbeat ids, so the server itself needs no knowledge
 * of the demo.
 */
#include "DemoGame.h"

namespace Loop {

// Text beyond 65535 bytes is cut, since the prefix holds no more; 26 bytes give the prefix 00 1A.
std::string DemoText(std::string_view text) {
    const auto n = uint16_t(text.size() > 0xFFFF ? 0xFFFF : text.size());
    std::string out{char(n >> 8), char(n & 0xFF)};
    out.append(text.substr(0, n));
    return out;
}

void ServeDemoGame(GameServer& server) {
    // Status 0 (accepted) as a big-endian int, then the welcome.
    const std::string reply = std::string(4, '\0') + DemoText(DemoWelcome);
    server.Script(DemoLogin, {{DemoLoginReply, reply}, {DemoNotice, DemoText(DemoNoticeText)}});
    server.Script(DemoHeartbeat, {{DemoHeartbeat, ""}});
}

}  // namespace Loop
