#pragma once
// The drag handle on a hero model's collider child (asset data): while pressed it follows the
// pointer's ray over the ground (layer "Land") and tells the shown attacker core of the drag;
// released, it returns onto its model. A move of more than the square root of 2 on the ground
// makes the press a drag, otherwise it is a tap. ObjDrag2D is its empty twin. Main thread.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Physics.h"

namespace Corvane {

class ObjDrag : public Engine::MonoBehaviour {
public:
    // Squared ground distance beyond which a press is a drag.
    static constexpr float kDragDistanceSq = 2;

    // The press: remembers where the handle and the ground point under the pointer are and
    // begins the drag of its role's view; follows the pointer from then on.
    void OnDown();
    // The release: back onto the model, then the core's drag end with whether it was a drag.
    void OnUp();

    bool canDrag = true;
    Engine::Ray ray{};
    Engine::RaycastHit hit{};
    Engine::RaycastHit hitInfo{};
    // The mask of "Land"; -1 until first used.
    int mask = -1;
    Engine::Vector3 startPos;
    Engine::Vector3 off;
    bool IsDrag = false;
    Engine::GameObject* mGo = nullptr;
    Engine::Transform* mTrans = nullptr;
    // Following the pointer.
    bool state = false;

    // Registers "ObjDrag" (its canDrag) and "ObjDrag2D" for prefabs; a second call changes nothing.
    static void RegisterPrefabTypes();

    ObjDrag() = default;
    // A copy keeps only the setting; the drag state and caches start afresh.
    ObjDrag(const ObjDrag& other) : MonoBehaviour(other), canDrag(other.canDrag) {}
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ObjDrag>(*this); }

protected:
    void Awake() override;
    void Update() override;

private:
    // The ground point under the pointer through the main camera.
    bool RayToLand(Engine::RaycastHit& out);
};

class ObjDrag2D : public Engine::MonoBehaviour {
public:
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ObjDrag2D>(*this); }
};

}  // namespace Corvane
