/*
 * Borrows a battle map and its point scene from the object pool, hangs the second below the first,
 * and serves formation points, markers, camera and bounds from them. LoadBattleMap fills the
 * shared handles that View, the halo methods and LightGrid then work on. Clear hands both objects
 * back and has to come before the next load, because a load overwrites the handles without
 * returning what they held. Position checks go through Bounds, which picks the point scene's
 * limits in a stage battle and the values from SetPlayeMapSide otherwise.
 */
#include "battle_view/BattleMapManager.h"

#include <algorithm>
#include <cmath>

#include "battle/roles/HeroPlayer.h"
#include "battle_view/ArrayArmyManager.h"
#include "battle_view/BattleManager.h"
#include "battle_view/Grid3D.h"
#include "battle_view/SceneConfig.h"
#include "battle_view/ShakeCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Camera.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/EventManager.h"

namespace Corvane {
namespace {

using Handler = EventManager::Handler;

PoolBase* Pool() { return GamePoolManager::CurrentObjPool(); }

// The first child of entry i of a formation row and its marker; nothing for a missing entry.
void TakePoint(const std::vector<Engine::Transform*>& row, size_t i, Engine::Handle<Engine::GameObject>& point,
               Engine::Handle<Grid3D>& grid) {
    // Emptied first, so an entry that fails below leaves no handle to the previous map's point.
    point = {};
    grid = {};
    if (i >= row.size() || row[i] == nullptr || row[i]->childCount() == 0) {
        Engine::Log::Error("BattleMapManager: formation entry " + std::to_string(i) + " has no point");
        return;
    }
    Engine::GameObject* go = row[i]->GetChild(0)->gameObject();
    point = go;
    // A point without a marker component leaves this handle empty, so users of the markers test
    // Get() before calling.
    grid = go->GetComponent<Grid3D>();
}

void SetActive(const Engine::Handle<Engine::GameObject>& go, bool active) {
    if (Engine::GameObject* g = go.Get()) g->SetActive(active);
}

Engine::Vector3 Cross(Engine::Vector3 a, Engine::Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

void BattleMapManager::Initialise() {
    Singleton<BattleMapManager>::Initialise();
    // Both registrations are undone in Dispose with the same bindings; a handler added here needs
    // its counterpart there.
    EventManager::Regist(B_EventType::DEBUG_SKILL_RANGE, Handler::Bind<&BattleMapManager::OnDebugSkillRange>(this));
    EventManager::Regist(B_EventType::BATTLE_SHAKESCENE, Handler::Bind<&BattleMapManager::ShakeScene>(this));
}

void BattleMapManager::Dispose(bool disposing) {
    Singleton<BattleMapManager>::Dispose(disposing);
    EventManager::UnRegist(B_EventType::DEBUG_SKILL_RANGE, Handler::Bind<&BattleMapManager::OnDebugSkillRange>(this));
    EventManager::UnRegist(B_EventType::BATTLE_SHAKESCENE, Handler::Bind<&BattleMapManager::ShakeScene>(this));
}

void BattleMapManager::LoadBattleMap(int32_t mapType, const std::string& name, const std::string& point) {
    // Stored before the load can fail, so SecondRow and SetLeftHalo follow the new type even when
    // no new map arrives.
    type = mapType;
    PoolBase* pool = Pool();
    Engine::GameObject* map = pool ? pool->GetToCache(name, true) : nullptr;
    Engine::GameObject* scene = pool ? pool->GetToCache(point, true) : nullptr;
    // Both objects or neither: if just one arrived it goes back to the pool, and the handles keep
    // their earlier values.
    if (!map || !scene) {
        Engine::Log::Error("BattleMapManager: map \"" + name + "\" or point scene \"" + point + "\" did not load");
        if (map && pool) pool->RetrunToCache(map, "", false);
        if (scene && pool) pool->RetrunToCache(scene, "", false);
        return;
    }
    mapObj = map;
    map->transform()->SetParent(nullptr);
    map->SetActive(true);

    scene_2d = scene;
    scene_2d_tf = scene->transform();
    scene_2d_tf->SetParent(map->transform(), false);
    // A pooled scene may carry a transform from its last use; the reset makes its origin coincide
    // with the map's.
    scene_2d_tf->SetLocalPosition(Engine::Vector3::zero());
    scene_2d_tf->SetLocalRotation(Engine::Quaternion::identity());
    scene_2d_tf->SetLocalScale(Engine::Vector3::one());
    scene->SetActive(true);
    // Found once the scene is active, so that its configuration has woken and read its children.
    sceneConfig = scene->GetComponentInChildren<SceneConfig>(true);
    // Re-arms the one-time log in Bounds for this load.
    missingSceneLogged_ = false;

    // Cleared up front, so a map without a camera does not leave View moving, or ShakeScene
    // shaking, the previous one.
    cameraTrans = {};
    shake = {};
    if (auto* camera = map->GetComponentInChildren<Engine::Camera>(true)) {
        cameraTrans = camera->transform();
        basePos = camera->transform()->localPosition();
        ShakeCamera* s = camera->GetComponent<ShakeCamera>();
        if (!s) s = camera->gameObject()->AddComponent<ShakeCamera>();
        // Stays off until ShakeScene enables it.
        s->SetEnabled(false);
        shake = s;
    } else {
        Engine::Log::Error("BattleMapManager: map \"" + name + "\" has no camera");
    }

    // Stands in for the rows when there is no configuration: TakePoint then finds every entry
    // missing, logs it and empties its handles.
    static const std::vector<Engine::Transform*> none;
    const SceneConfig* config = sceneConfig;
    if (!config) Engine::Log::Error("BattleMapManager: point scene \"" + point + "\" has no SceneConfig");
    for (size_t i = 0; i < kSlots; ++i) {
        lQuality[i] = 0;
        TakePoint(config ? config->leftarryList : none, i, points[i], lGrids[i]);
        // Right-row points share the array with the left ones, shifted by six: slot 2 on the right
        // is points[8], while its marker is rGrids[2].
        TakePoint(config ? config->rightarryhList : none, i, points[i + kSlots], rGrids[i]);
        TakePoint(config ? config->leftarryList2 : none, i, lPoints2[i], lGrids2[i]);
    }
}

void BattleMapManager::View(bool look) {
    if (Engine::Transform* camera = cameraTrans.Get())
        camera->SetLocalPosition(look ? Engine::Vector3{basePos.x, kViewY, kViewZ} : basePos);
    for (const auto& p : points) SetActive(p, look);
    // The second left row is hidden whichever way the view switches; SetLeftHalo is what shows it.
    for (const auto& p : lPoints2) SetActive(p, false);
}

void BattleMapManager::Clear() {
    PoolBase* pool = Pool();
    // The point scene is a child of the map, so it goes back first, while the map is still held.
    if (Engine::GameObject* scene = scene_2d.Get()) {
        if (pool) pool->RetrunToCache(scene, "", false);
    }
    scene_2d = {};
    scene_2d_tf = nullptr;
    sceneConfig = nullptr;
    if (Engine::GameObject* map = mapObj.Get()) {
        // Undoes the formation view before pooling, since LoadBattleMap takes whatever position
        // the camera has as basePos.
        if (Engine::Transform* camera = cameraTrans.Get()) camera->SetLocalPosition(basePos);
        if (pool) pool->RetrunToCache(map, "", false);
    }
    mapObj = {};
}

bool BattleMapManager::SecondRow() const {
    if (type != kDeadRisingType) return false;
    const ArrayArmyManager* formation = ArrayArmyManager::Instance();
    return formation && formation->HeroIndex() != 0;
}

// The reference points into the scene configuration, or to a static empty list without one, so it
// should not be kept across Clear.
const std::vector<Engine::Transform*>& BattleMapManager::leftarryList() const {
    static const std::vector<Engine::Transform*> none;
    if (!sceneConfig) return none;
    return SecondRow() ? sceneConfig->leftarryList2 : sceneConfig->leftarryList;
}

// Outside DeadRising the second row is never in use, so the first row is shown and the right
// points are left as they are. In DeadRising a later team swaps the left rows and hides the right
// points. A place without a hero gets quality 0.
void BattleMapManager::SetLeftHalo() {
    const bool second = SecondRow();
    const ArrayHeroCore* core = nullptr;
    if (const ArrayArmyManager* formation = ArrayArmyManager::Instance()) core = formation->CurrHeroCore();
    for (size_t i = 0; i < kSlots; ++i) {
        SetActive(points[i], !second);
        if (type == kDeadRisingType) {
            SetActive(lPoints2[i], second);
            SetActive(points[i + kSlots], !second);
        }
        const std::shared_ptr<HeroPlayer> player = core ? core->heroList[i].player : nullptr;
        const int32_t quality = player ? player->Quality : 0;
        lQuality[i] = quality;
        if (Grid3D* grid = (second ? lGrids2[i] : lGrids[i]).Get()) {
            grid->SetQuality(quality);
            grid->HideEff();
        }
    }
}

// A shorter list leaves the remaining markers at their earlier quality; entries past the sixth are
// ignored.
void BattleMapManager::SetRightHale(const std::vector<int32_t>& qs) {
    for (size_t i = 0; i < kSlots && i < qs.size(); ++i)
        if (Grid3D* grid = rGrids[i].Get()) grid->SetQuality(qs[i]);
}

void BattleMapManager::LightGrid(int32_t index, int32_t rowType) {
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= kSlots) {
        Engine::Log::Error("BattleMapManager.LightGrid: no slot " + std::to_string(index));
        return;
    }
    if (Grid3D* grid = (rowType == 1 ? lGrids : lGrids2)[size_t(index)].Get()) grid->PlayUpEffect();
}

// The order is min z, max z, min x, max x. With offset 100, {-5, 5, -8, 8} becomes {95, 105, 92,
// 108}, and the ground height moves by 100 too.
void BattleMapManager::SetPlayeMapSide(const std::array<float, 4>& side, float y, int32_t offset) {
    for (size_t i = 0; i < side.size(); ++i) playMapSide[i] = side[i] + float(offset);
    playMapBaseY = y + float(offset);
}

bool BattleMapManager::Bounds(std::array<float, 4>& side, float& y) {
    BattleManager* battles = BattleManager::Instance();
    if (!battles || !battles->InDungeon) {
        side = playMapSide;
        y = playMapBaseY;
        return true;
    }
    if (!sceneConfig) {
        // Bounds runs for every point checked, so the error is logged once per load instead of on
        // each call.
        if (!missingSceneLogged_) {
            Engine::Log::Error("BattleMapManager: a stage battle runs without a point scene; points are not clamped");
            missingSceneLogged_ = true;
        }
        return false;
    }
    side = sceneConfig->side;
    y = sceneConfig->baseY;
    return true;
}

// The incoming height is discarded for the ground height. With sides {-5, 5, -8, 8}, the point
// (10, 3, -7) becomes (8, y, -5). Without bounds the point comes back unchanged.
Engine::Vector3 BattleMapManager::CheckRolePoint(Engine::Vector3 point) {
    std::array<float, 4> side{};
    float y = 0;
    if (!Bounds(side, y)) return point;
    // std::max/min rather than std::clamp: reversed bounds from data must not be undefined.
    return {std::min(std::max(point.x, side[2]), side[3]), y, std::min(std::max(point.z, side[0]), side[1])};
}

// Height plays no part. With max x 8 and offset 1, x = 8.5 is inside and 9.5 outside; a negative
// offset narrows the area. Without bounds every point counts as inside.
bool BattleMapManager::OnBattlefield(Engine::Vector3 point, float offset) {
    std::array<float, 4> side{};
    float y = 0;
    if (!Bounds(side, y)) return true;
    return side[2] - offset <= point.x && point.x <= side[3] + offset && side[0] - offset <= point.z &&
           point.z <= side[1] + offset;
}

Engine::Camera* BattleMapManager::MainCamera() {
    Engine::GameObject* go = cameraGo.Get();
    // An inactive camera object also drops the cache, so a switch of cameras is noticed. The
    // result is null when no main camera is found.
    if (!go || !go->activeInHierarchy()) {
        mainCamera = {};
        cameraGo = {};
        if (Engine::Camera* found = Engine::Camera::main()) {
            mainCamera = found;
            cameraGo = found->gameObject();
        }
    }
    return mainCamera.Get();
}

Engine::Transform* BattleMapManager::CacheTransform() {
    if (!mTrans) mTrans = transform();
    return mTrans;
}

Engine::GameObject* BattleMapManager::CacheGameObject() {
    if (!mGo) mGo = gameObject();
    return mGo;
}

void BattleMapManager::ShakeScene(const std::any&) {
    ShakeCamera* s = shake.Get();
    BattleManager* battles = BattleManager::Instance();
    if (s && battles && battles->InDungeon) s->SetEnabled(true);
}

void BattleMapManager::OnDebugSkillRange(const std::any& data) {
    // The pointer form of any_cast yields null for a wrong payload type instead of throwing.
    const auto* range = std::any_cast<SkillRange>(&data);
    if (!range) {
        Engine::Log::Error("BattleMapManager.OnDebugSkillRange: the payload is not a skill range");
        return;
    }
    auto* line = GetComponent<Engine::LineRenderer>();
    if (!line) line = gameObject()->AddComponent<Engine::LineRenderer>();
    line->startWidth = 0.1f;
    line->endWidth = 0.1f;
    if (range->type == 2) {
        constexpr int kCirclePoints = 51;
        std::vector<Engine::Vector3> circle;
        circle.reserve(kCirclePoints);
        // Steps of 7.2 degrees from k = 0 to 50 end at 360, so the last point meets the first and
        // closes the circle. The radius is size.x times the length of dir.
        for (int k = 0; k < kCirclePoints; ++k)
            circle.push_back(range->center + (Engine::Quaternion::Euler(0, float(k) * 7.2f, 0) * range->dir) * range->size.x);
        line->SetPositions(std::move(circle));
    } else if (range->type == 1) {
        // size.x and size.y act as half extents along and across dir. For dir (0, 0, 1) and size
        // (3, 1), u is (-1, 0, 0) and d is (1, 0, 0), giving a rectangle 6 long and 2 wide around
        // the center, its corners listed in walking order.
        const Engine::Vector3 a = range->center - range->dir * range->size.x;
        const Engine::Vector3 b = range->center + range->dir * range->size.x;
        const Engine::Vector3 u = Cross(range->dir, {0, 1, 0}) * range->size.y;
        const Engine::Vector3 d = Cross(range->dir, {0, -1, 0}) * range->size.y;
        line->SetPositions({a + u, b + u, b + d, a + d});
    }
}

}  // namespace Corvane
