#include "ui/framework/UtilUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Corvane {

void UtilUI::SetLayerRecursive(Engine::Transform* trans, int layer) {
    if (!trans) return;
    trans->gameObject()->SetLayer(layer);
    for (Engine::Transform* child : trans->children()) SetLayerRecursive(child, layer);
}

void UtilUI::SafeDestroy(Engine::Component* component) {
    if (component) Engine::Object::Destroy(component);
}

}  // namespace Corvane
