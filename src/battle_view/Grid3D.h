#pragma once
// One formation slot marker: its halo by hero quality, the highlight while a dragged hero is over
// it, and the placement effect. Its index is parsed from the object's name.
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/BoxCollider.h"

namespace Engine {
class GameObject;
class SpriteRenderer;
}  // namespace Engine

namespace Corvane {

class Grid3D : public Engine::MonoBehaviour, public Engine::ITriggerHandler {
public:
    static constexpr const char* kAtlas = "sa_halo_ui.spriteatlas";
    static constexpr const char* kEmptyHalo = "halo_gray";
    static constexpr const char* kUpEffect = "ui_shangzheng.prefab";
    // The index of a marker whose name is not a number: it reports no slot.
    static constexpr int32_t kNoIndex = -1;

    // The halo of a hero quality; 0 or less: the empty halo and the label.
    void SetQuality(int32_t type);
    void HideEff();
    // Restarts the placement effect.
    void PlayUpEffect();

    void OnTriggerEnter(Engine::BoxCollider* other) override;
    void OnTriggerExit(Engine::BoxCollider* other) override;

    // Highlight object (set in the asset).
    Engine::GameObject* eff = nullptr;
    Engine::Handle<Engine::GameObject> upEffect;
    int32_t index = kNoIndex;
    Engine::SpriteRenderer* sprite = nullptr;
    Engine::GameObject* textGo = nullptr;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Corvane
