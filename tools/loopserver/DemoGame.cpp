#include "DemoGame.h"

namespace Loop {

void ServeDemoGame(GameServer&) {}

}  // namespace Loop
