#pragma once
// A textured line from a point or role to a contact point (chained bullets, buff links). It
// follows both ends after every frame and goes as soon as an end is gone or the contact point's
// object is inactive; the texture repeats once per line width.
#include <any>
#include <memory>

#include "battle_view/IBaseEffect.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

namespace Engine {
class LineRenderer;
class Material;
}  // namespace Engine

namespace Corvane {

class BulletLine : public IBaseEffect {
public:
    // From a role point, or from a fixed point, to the contact point; a missing contact point
    // logs "no contact!" and the line goes at its first update.
    void SetCtrl(Engine::Transform* target1, Engine::Transform* target2);
    void SetCtrl(Engine::Vector3 point1, Engine::Transform* target2);
    void SetEntity(Engine::GameObject* target, const std::shared_ptr<HeroPlayer>& player) override;
    void ClearScene(const std::any& obj) override;

    Engine::LineRenderer* lineRenderer = nullptr;
    // The line renderer's own material instance.
    std::shared_ptr<Engine::Material> material;
    float width = 0.1f;
    bool setPoint = false;
    Engine::Vector3 point1{};
    Engine::Handle<Engine::Transform> target1;
    Engine::Handle<Engine::Transform> target2;
    Engine::Handle<Engine::GameObject> target2Go;
    bool isInit = false;

protected:
    void LateUpdate() override;

private:
    void Init();
    void Contact(Engine::Transform* target);
    // False when an end is missing (nothing drawn).
    bool Draw();
};

}  // namespace Corvane
