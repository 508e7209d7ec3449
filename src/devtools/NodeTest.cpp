// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/NodeTest.h"

#include "engine/core/Log.h"

namespace Corvane {

void NodeTest::OnDestroy() { Engine::Log::Error("1111111111111"); }

}  // namespace Corvane
