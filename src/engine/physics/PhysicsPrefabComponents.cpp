/*
 * Teaches the prefab loader to fill a BoxCollider from JSON, handing the collider's own current
 * values to the readers as starting points.
 */
#include "engine/physics/PhysicsPrefabComponents.h"

#include "engine/assets/PrefabComponents.h"
#include "engine/physics/BoxCollider.h"

namespace Engine {

void PhysicsPrefabComponents::Register() {
    using P = PrefabComponents;
    P::RegisterType<BoxCollider>("BoxCollider", [](BoxCollider& box, const nlohmann::json& f) {
        BoxCollider* c = &box;
        auto vector = [&f](const char* key, Vector3 v) {
            float n[3] = {v.x, v.y, v.z};
            P::ReadNumbers(f, key, n, 3);
            return Vector3{n[0], n[1], n[2]};
        };
        c->SetCenter(vector("center", c->center()));
        c->SetSize(vector("size", c->size()));
        bool flag = c->isTrigger();
        P::Read(f, "isTrigger", flag);
        c->SetIsTrigger(flag);
        // The flag is reused, so it must be reloaded here or the trigger setting would carry over
        // into enabled.
        flag = c->enabled();
        P::Read(f, "enabled", flag);
        c->SetEnabled(flag);
    });
}

}  // namespace Engine
