/*
 * Maps component names found in prefab data to functions that add the component to an object and
 * fill its fields from JSON. The engine's UI parts are registered first, then this library's three
 * components. Each function returns the component it added, or null when none could be added, in
 * which case no field is read.
 */
#include "framework/assets/AssetComponents.h"

#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiPrefabComponents.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "framework/assets/PoolGet.h"
#include "framework/assets/SerializeManagerField.h"

namespace Asset {

using Engine::PrefabComponents;

void AssetComponents::Register() {
    Engine::UiPrefabComponents::Register();
    // The type name and the field names are the keys looked up in prefab data, so renaming one
    // here stops existing bundles from matching it.
    PrefabComponents::Register("AutoUnLoadTexture", [](Engine::GameObject& go, const nlohmann::json& f) {
        auto* c = go.AddComponent<AutoUnLoadTexture>();
        if (c) PrefabComponents::Read(f, "abName", c->abName);
        return c;
    });
    PrefabComponents::Register("PoolGet", [](Engine::GameObject& go, const nlohmann::json& f) {
        auto* c = go.AddComponent<Corvane::PoolGet>();
        if (!c) return c;
        PrefabComponents::Read(f, "prefabName", c->prefabName);
        PrefabComponents::Read(f, "isAutoRecovery", c->isAutoRecovery);
        PrefabComponents::Read(f, "dontAutoGet", c->dontAutoGet);
        return c;
    });
    PrefabComponents::Register("SerializeManagerField", [](Engine::GameObject& go, const nlohmann::json& f) {
        auto* c = go.AddComponent<Corvane::SerializeManagerField>();
        if (!c) return c;
        // These values are only stored on the component here; nothing is applied to a pool at this
        // point.
        PrefabComponents::Read(f, "poolMgr_MaxUnusedTime", c->poolMgr_MaxUnusedTime);
        PrefabComponents::Read(f, "poolMgr_MaxHomeStandbyTimeCount", c->poolMgr_MaxHomeStandbyTimeCount);
        PrefabComponents::Read(f, "poolMgr_MaxTimeCount", c->poolMgr_MaxTimeCount);
        return c;
    });
}

}  // namespace Asset
