/*
 * Hands each object-level operation to the current world, which does the work. Without a current
 * world, Instantiate answers null and the others do nothing.
 */
#include "engine/core/Object.h"

#include "engine/core/World.h"

namespace Engine {

void Object::Destroy(GameObject* object) {
    // The current world gets the request; it is not looked up from the object.
    if (World* w = World::Current()) w->Destroy(object);
}
void Object::Destroy(Component* component) {
    if (World* w = World::Current()) w->Destroy(component);
}
void Object::DestroyImmediate(GameObject* object) {
    if (World* w = World::Current()) w->DestroyImmediate(object);
}
void Object::DestroyImmediate(Component* component) {
    if (World* w = World::Current()) w->DestroyImmediate(component);
}
GameObject* Object::Instantiate(const GameObject* original, Transform* parent) {
    World* w = World::Current();
    return w ? w->Instantiate(original, parent) : nullptr;
}
void Object::DontDestroyOnLoad(GameObject* object) {
    if (World* w = World::Current()) w->DontDestroyOnLoad(object);
}

}  // namespace Engine
