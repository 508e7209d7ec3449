/*
 * Sends enabled changes through the world and works out the effective state.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace Engine {

void Behaviour::SetEnabled(bool enabled) {
    if (gameObject() && gameObject()->world()) {
        gameObject()->world()->SetEnabled(this, enabled);
    } else {
        // Outside a world only the flag changes.
        enabled_ = enabled;
    }
}

bool Behaviour::isActiveAndEnabled() const {
    if (!enabled_ || !gameObject() || !gameObject()->activeInHierarchy()) return false;
    // Being woken is required of MonoBehaviours only; other behaviours skip that test.
    if (auto* mb = dynamic_cast<const MonoBehaviour*>(this)) return mb->awoken();
    return true;
}

}  // namespace Engine
