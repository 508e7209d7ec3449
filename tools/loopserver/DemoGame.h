#pragma once
// The demo's game server: scripts a loopback `GameServer` to answer the demo scripts' session.
// Message ids and bodies (numbers big-endian; a text the server writes is a 2-byte big-endian
// byte length, then its UTF-8 bytes, as the scripts' ReadString reads it):
//   DemoLogin 1001       client: account id, token (each as the scripts' WriteString writes it)
//   DemoLoginReply 1002  server, answering the login: int status (0 accepted), welcome text
//   DemoNotice 2001      server, pushed right after the login reply: the notice text
//   DemoHeartbeat 10000  client: empty body; the server echoes each one as it came
#include <cstdint>
#include <string>
#include <string_view>

#include "GameServer.h"

namespace Loop {

inline constexpr int32_t DemoLogin = 1001;
inline constexpr int32_t DemoLoginReply = 1002;
inline constexpr int32_t DemoNotice = 2001;
inline constexpr int32_t DemoHeartbeat = 10000;

inline constexpr std::string_view DemoWelcome = "Welcome to the demo server";
inline constexpr std::string_view DemoNoticeText = "The demo server is up";

// A text as the server writes it.
std::string DemoText(std::string_view text);

void ServeDemoGame(GameServer& server);

}  // namespace Loop
