/*
 * Turns a press on the handle into movement over the ground and a tap-or-drag verdict. OnDown
 * anchors the handle's position and the ground point hit, Update moves the handle by the distance
 * between that anchor and the current ground point, and OnUp puts it back and reports. The anchor,
 * the drag flag and the pressed state are shared by all three, so OnUp clears them for the next
 * press.
 */
#include "battle_view/ObjDrag.h"

#include "battle_view/ArrayArmyManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/RoleControl.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "framework/core/TransformEx.h"

namespace Corvane {

namespace {

float SqrDistance(Engine::Vector3 a, Engine::Vector3 b) {
    const Engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

void ObjDrag::RegisterPrefabTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using P = Engine::PrefabComponents;
    P::RegisterType<ObjDrag>("ObjDrag", [](ObjDrag& d, const nlohmann::json& f) { P::Read(f, "canDrag", d.canDrag); });
    P::RegisterType<ObjDrag2D>("ObjDrag2D", [](ObjDrag2D&, const nlohmann::json&) {});
}

void ObjDrag::Awake() {
    mGo = gameObject();
    mTrans = transform();
}

bool ObjDrag::RayToLand(Engine::RaycastHit& out) {
    // Built at first use and kept in the member, so the layer lookup runs once per handle.
    if (mask == -1) mask = Engine::Physics::GetMask({"Land"});
    BattleMapManager* map = BattleMapManager::Instance();
    Engine::Camera* camera = map ? map->MainCamera() : nullptr;
    if (!camera) return false;
    ray = camera->ScreenPointToRay(Engine::Input::mousePosition());
    return Engine::Physics::Raycast(ray, out, 1e30f, mask);
}

void ObjDrag::OnDown() {
    if (RayToLand(hit)) {
        startPos = mTrans->position();
        off = hit.point;
        if (ArrayArmyManager* formation = ArrayArmyManager::Instance())
            formation->OnDragBegin(GetComponentInParent<RoleControl>());
    }
    state = true;
}

void ObjDrag::Update() {
    if (!state) return;
    ArrayArmyManager* formation = ArrayArmyManager::Instance();
    ArrayHeroCore* core = formation ? formation->CurrHeroCore() : nullptr;
    // Until the shown core reports a drag, the press is begun again on each frame, which also
    // moves the anchor to the current pointer.
    if (!core || !core->IsDraging()) {
        OnDown();
        return;
    }
    if (!canDrag || !RayToLand(hitInfo)) return;
    // Keeps the grip offset: anchor (2,0,3), pointer now (5,0,3) and start (1,0,1) give (4,0,1), a
    // move of 3 whose square 9 exceeds 2.
    const Engine::Vector3 position = hitInfo.point - off + startPos;
    mTrans->SetPosition(position);
    // Latches: moving back near the start does not turn a drag into a tap again.
    if (SqrDistance(startPos, position) > kDragDistanceSq) IsDrag = true;
}

void ObjDrag::OnUp() {
    state = false;
    TransformEx::Reset(mTrans);
    const bool wasDrag = IsDrag;
    if (ArrayArmyManager* formation = ArrayArmyManager::Instance()) formation->OnDragUp(wasDrag);
    IsDrag = false;
    off = Engine::Vector3::zero();
    startPos = Engine::Vector3::zero();
}

}  // namespace Corvane
