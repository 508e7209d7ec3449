/*
 * Marks the object that carries this component to survive scene loads.
 */
#include "framework/facade/FrameworkManagers.h"

#include "engine/core/GameObject.h"

namespace Corvane {

void GameManager::Awake() { Engine::Object::DontDestroyOnLoad(gameObject()); }

}  // namespace Corvane
