// Stands in for the HTTP half of the network manager until it is built: launch steps are logged
// (warning level), not sent, and there are no HTTP replies to hand on. Removed when the HTTP half lands.
#include "engine/core/Log.h"
#include "net/NetworkManager.h"

namespace Corvane {

void NetworkManager::PostLaunchNow(int32_t steps) { Engine::Log::Warning("launch step " + std::to_string(steps)); }

void NetworkManager::DispatchResponses() {}

}  // namespace Corvane
