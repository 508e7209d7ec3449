/*
 * Supplies the prefab loader with readers for the scene layout, slot marker, camera shake and role
 * model components. Numbers and texts are copied while a reader runs; object references are stored
 * later by callbacks that reach the component through a handle. The scene's position lists get
 * their full length first and are then filled slot by slot, so the order in which references
 * resolve does not matter.
 */
#include "battle_view/MapPrefabTypes.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "battle_view/Grid3D.h"
#include "battle_view/RoleSettings.h"
#include "battle_view/SceneConfig.h"
#include "battle_view/ShakeCamera.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Corvane {

namespace {

using P = Engine::PrefabComponents;
using json = nlohmann::json;

// A list of {"ref": ...} entries, each bound to its own place in the list once the tree is
// built; an entry whose object is missing stays null (the reference reader logs it).
void ReadTransforms(SceneConfig& config, const json& f, const char* key,
                    std::vector<Engine::Transform*> SceneConfig::*list) {
    // The list is replaced by one null per entry before any reference is requested. Positions
    // therefore match the JSON: with three entries of which the second never resolves, the result
    // is first, null, third.
    const json& entries = P::Entries(f, key);
    (config.*list).assign(entries.size(), nullptr);
    const Engine::Handle<SceneConfig> self(&config);
    for (size_t at = 0; at < entries.size(); ++at) {
        // ReadReference finds its field by key, so each bare entry is wrapped in a small object,
        // under the list's own key.
        const json wrapped = {{key, entries[at]}};
        // list is a pointer to member, so the callback names the vector without holding its
        // address; the vector itself is looked up again through the handle when the reference
        // arrives.
        P::ReadReference<Engine::GameObject>(wrapped, key, [self, list, at](Engine::GameObject* go) {
            self.Call([&](SceneConfig& c) {
                if (at < (c.*list).size()) (c.*list)[at] = go->transform();
            });
        });
    }
}

void ReadSceneConfig(SceneConfig& c, const json& f) {
    // Pairs each JSON key with the member it fills. The strings are the field names used in the
    // prefabs, odd spellings included, so a member can be renamed freely but changing a string
    // stops that list from loading.
    static const std::pair<const char*, std::vector<Engine::Transform*> SceneConfig::*> kLists[] = {
        {"leftbirthList", &SceneConfig::leftbirthList},     {"leftarryList", &SceneConfig::leftarryList},
        {"leftarryList2", &SceneConfig::leftarryList2},     {"rightbirthList", &SceneConfig::rightbirthList},
        {"rightarryhList", &SceneConfig::rightarryhList},   {"leftbattleList", &SceneConfig::leftbattleList},
        {"rightbattleList", &SceneConfig::rightbattleList}, {"neutralList", &SceneConfig::neutralList},
    };
    for (const auto& [key, list] : kLists) ReadTransforms(c, f, key, list);
    const Engine::Handle<SceneConfig> self(&c);
    P::ReadReference<Engine::GameObject>(f, "center", [self](Engine::GameObject* go) {
        self.Call([&](SceneConfig& s) { s.center = go->transform(); });
    });
    P::ReadReference<Engine::GameObject>(f, "obj", [self](Engine::GameObject* go) {
        self.Call([&](SceneConfig& s) { s.obj = go; });
    });
    // Writes straight into the fixed-size member, with its size as the limit on how many numbers
    // are taken.
    P::ReadNumbers(f, "side", c.side.data(), c.side.size());
    P::Read(f, "baseY", c.baseY);
}

// Appends one head point per record and skips entries that are not objects, so indices can differ
// from the JSON.
void ReadRoleSettings(RoleSettings& s, const json& f) {
    for (const json& e : P::Entries(f, "roleHeadPoint")) {
        if (!e.is_object()) {
            Engine::Log::Error("prefab field \"roleHeadPoint\" holds an entry that is no record");
            continue;
        }
        RoleHeadPoint head;
        P::Read(e, "skinName", head.skinName);
        // Starts at zero, so a coordinate that is not read stays 0.
        float v[3] = {0, 0, 0};
        P::ReadNumbers(e, "point", v, 3);
        head.point = {v[0], v[1], v[2]};
        s.roleHeadPoint.push_back(std::move(head));
    }
}

}  // namespace

// Only the first call registers; the static flag makes later ones return at once.
void MapPrefabTypes::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    P::RegisterType<SceneConfig>("SceneConfig", ReadSceneConfig);
    // A marker whose "eff" is never bound keeps a null pointer, which Grid3D checks for at every
    // use.
    P::RegisterType<Grid3D>("Grid3D", [](Grid3D& g, const json& f) {
        const Engine::Handle<Grid3D> self(&g);
        P::ReadReference<Engine::GameObject>(f, "eff", [self](Engine::GameObject* go) {
            self.Call([&](Grid3D& grid) { grid.eff = go; });
        });
    });
    P::RegisterType<ShakeCamera>("ShakeCamera", [](ShakeCamera& s, const json& f) {
        P::Read(f, "shakeLevel", s.shakeLevel);
        P::Read(f, "setShakeTime", s.setShakeTime);
        P::Read(f, "shakeFps", s.shakeFps);
    });
    P::RegisterType<RoleSettings>("RoleSettings", ReadRoleSettings);
}

}  // namespace Corvane
