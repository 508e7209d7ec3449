/*
 * Runs one slot marker of the formation screen, from finding its parts to reporting a dragged
 * hero. Awake fills the index, the sprite, the label and a placement effect borrowed from the
 * object pool, and the other methods work on these. The trigger callbacks light the highlight and
 * tell the formation manager which slot is entered or left. OnDestroy gives the effect back to the
 * pool.
 */
#include "battle_view/Grid3D.h"

#include <charconv>
#include <string>

#include "battle/skills/ConfigTables.h"
#include "battle_view/ArrayArmyManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/TransformEx.h"

namespace Corvane {

// The whole name must be a decimal number that fits 32 bits: "12" gives 12, while "12a", " 12" or
// an empty name is logged and leaves kNoIndex. The rest of the setup runs either way.
void Grid3D::Awake() {
    const std::string& name = gameObject()->name();
    int32_t parsed = 0;
    const char* end = name.data() + name.size();
    const auto [at, error] = std::from_chars(name.data(), end, parsed);
    if (name.empty() || error != std::errc() || at != end) {
        Engine::Log::Error("Grid3D: marker name \"" + name + "\" is not a slot number");
    } else {
        index = parsed;
    }
    sprite = GetComponentInChildren<Engine::SpriteRenderer>();
    if (eff) eff->SetActive(false);
    if (auto* text = GetComponentInChildren<Engine::Text>(true)) textGo = text->gameObject();
    GamePoolManager* pools = GamePoolManager::Instance();
    Engine::GameObject* effect = pools && pools->ObjPool() ? pools->ObjPool()->GetToCache(kUpEffect, false) : nullptr;
    if (effect) {
        // Switched off before it is attached, so it stays hidden until PlayUpEffect.
        effect->SetActive(false);
        effect->transform()->SetParent(transform());
        TransformEx::Reset(effect);
        effect->transform()->SetLocalPosition(Engine::Vector3::zero());
        upEffect = effect;
    }
}

// A quality above 0 without a config row is logged and shows the empty halo, but the label still
// hides, since the label depends on the type alone.
void Grid3D::SetQuality(int32_t type) {
    std::string halo = kEmptyHalo;
    if (type > 0) {
        auto row = ConfigTables().qualityConfigMap.GetConfig(type);
        if (!row) {
            Engine::Log::Error("Grid3D: no quality row " + std::to_string(type));
        } else {
            // Cuts the file extension: "halo_a.png" becomes "halo_a". Without a dot, find returns
            // npos and substr keeps the whole name.
            halo = row->halo.substr(0, row->halo.find('.'));
        }
    }
    if (auto* bundles = Asset::AssetBundleManager::Instance()) bundles->SetSpriteRenderer(sprite, kAtlas, halo);
    if (textGo) textGo->SetActive(type <= 0);
}

void Grid3D::HideEff() {
    if (eff) eff->SetActive(false);
}

void Grid3D::PlayUpEffect() {
    Engine::GameObject* effect = upEffect.Get();
    if (!effect) return;
    // Switching off first gives an effect that is still active a fresh enabling; SetActive(true)
    // alone would change nothing on it.
    effect->SetActive(false);
    effect->SetActive(true);
}

void Grid3D::OnTriggerEnter(Engine::BoxCollider*) {
    ArrayArmyManager* formation = ArrayArmyManager::Instance();
    if (!formation || !formation->CurrHeroCore()->IsDraging()) return;
    if (eff) eff->SetActive(true);
    // A marker without a slot number still lights up but reports nothing.
    if (index != kNoIndex) formation->OnEnterOtherSolt(index);
}

void Grid3D::OnTriggerExit(Engine::BoxCollider*) {
    // Done before the drag check, so the highlight also goes out when the drag ended while the
    // hero was over the marker.
    if (eff) eff->SetActive(false);
    ArrayArmyManager* formation = ArrayArmyManager::Instance();
    if (formation && formation->CurrHeroCore()->IsDraging() && index != kNoIndex) formation->OnExitOtherSolt(index);
}

void Grid3D::OnDisable() {
    if (Engine::GameObject* effect = upEffect.Get()) effect->SetActive(false);
}

void Grid3D::OnDestroy() {
    Engine::GameObject* effect = upEffect.Get();
    GamePoolManager* pools = GamePoolManager::Instance();
    // The effect is a child of this marker, so it is handed back here to be reused and not lost
    // with its parent.
    if (effect && pools && pools->ObjPool()) pools->ObjPool()->RetrunToCache(effect, "", false);
    upEffect = {};
}

}  // namespace Corvane
