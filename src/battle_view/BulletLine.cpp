/*
 * Keeps a textured line stretched between two ends. Both SetCtrl overloads store the ends and pass
 * through Contact, which draws once and activates the object; from then on LateUpdate redraws
 * every frame and removes the object at the first draw that fails. Init has to run before Draw,
 * because Draw relies on the renderer, material and width found there.
 */
#include "battle_view/BulletLine.h"

#include "battle/roles/HeroPlayer.h"
#include "battle_view/ViewVectors.h"
#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"

namespace Corvane {

void BulletLine::Init() {
    if (isInit) return;
    isInit = true;
    lineRenderer = CacheGameObject()->GetComponentInChildren<Engine::LineRenderer>(true);
    if (!lineRenderer) return;
    // Draw writes positions 0 and 1, so the renderer needs at least two.
    if (lineRenderer->positionCount() < 2) lineRenderer->SetPositionCount(2);
    if (const auto& shared = lineRenderer->sharedMaterial()) {
        // Draw changes the texture scale per line, so a private copy keeps other users of the
        // shared material unaffected.
        material = Engine::Material::CopyOf(*shared);
        lineRenderer->SetSharedMaterial(material);
    }
    width = lineRenderer->startWidth;
}

void BulletLine::SetCtrl(Engine::Transform* from, Engine::Transform* to) {
    Init();
    target1 = from;
    target2 = to;
    Contact(to);
}

void BulletLine::SetCtrl(Engine::Vector3 from, Engine::Transform* to) {
    Init();
    point1 = from;
    setPoint = true;
    target2 = to;
    Contact(to);
}

void BulletLine::Contact(Engine::Transform* to) {
    target2Go = to ? to->gameObject() : nullptr;
    if (!to) Engine::Log::Error("no contact!");
    Draw();
    CacheGameObject()->SetActive(true);
}

void BulletLine::SetEntity(Engine::GameObject*, const std::shared_ptr<HeroPlayer>& player) {
    if (player) playerSpeed = player->Quicken().ToFloat();
    InitComponent();
    InitAnim();
}

bool BulletLine::Draw() {
    Engine::Transform* from = target1.Get();
    Engine::Transform* to = target2.Get();
    Engine::GameObject* contact = target2Go.Get();
    if ((!setPoint && !from) || !to || !contact || !contact->activeInHierarchy()) return false;
    // A live target1 wins over the fixed point.
    const Engine::Vector3 start = from ? from->position() : point1;
    const Engine::Vector3 end = to->position();
    if (lineRenderer) {
        lineRenderer->SetPosition(0, start);
        lineRenderer->SetPosition(1, end);
    }
    if (material && width > 0) material->SetMainTextureScale({ViewVectors::Distance(start, end) / width, 1});
    return true;
}

void BulletLine::LateUpdate() {
    if (!Draw()) Remove(0);
}

void BulletLine::ClearScene(const std::any& obj) {
    Entity::ClearScene(obj);
    Remove(0);
}

}  // namespace Corvane
