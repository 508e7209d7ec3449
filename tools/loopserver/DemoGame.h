#pragma once
// The demo's game server: scripts a loopback `GameServer` to answer the demo scripts' session
// (the login message, heartbeats, one pushed notice).
#include "GameServer.h"

namespace Loop {

void ServeDemoGame(GameServer& server);

}  // namespace Loop
