/*
 * Supplies the prefab loader with one reader for each effect and model component type that a
 * prefab can name. Register hands the readers over; later the loader passes a reader a component
 * and its JSON fields, and the reader copies plain values straight into it. References to other
 * objects cannot be copied that way, so a reader leaves a callback that stores the target through
 * a handle to the component. The helpers above Register turn JSON lists into vectors and drop
 * entries of the wrong shape, so one bad entry does not cost the rest of the list.
 */
#include "battle_view/EntityPrefabTypes.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "battle_view/BattleEffect.h"
#include "battle_view/BattleSceneCtrl.h"
#include "battle_view/CollisionCollect.h"
#include "battle_view/CombineOpMesh.h"
#include "battle_view/DarkenEffect.h"
#include "battle_view/DelayEffect.h"
#include "battle_view/EffectSettings.h"
#include "battle_view/ParticleAtlases.h"
#include "battle_view/SkeletonPointFollow.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Corvane {

namespace {

using Engine::PrefabComponents;
using P = PrefabComponents;
using json = nlohmann::json;

const json& Entries(const json& fields, const char* key) { return P::Entries(fields, key); }

// The buffer starts from the vector's present components, so a component that ReadNumbers does not
// write keeps the value it had. With a scale of (1, 1, 1) and nothing written, the result is again
// (1, 1, 1).
void ReadVector(const json& f, const char* key, Engine::Vector3& out) {
    float v[3] = {out.x, out.y, out.z};
    P::ReadNumbers(f, key, v, 3);
    out = {v[0], v[1], v[2]};
}

// An array of [x, y, z] entries; entries of another shape are logged and skipped.
void ReadVectors(const json& f, const char* key, std::vector<Engine::Vector3>& out) {
    for (const json& e : Entries(f, key)) {
        // ReadVector looks its numbers up by key, so the bare array is put under a throwaway key:
        // [1, 2, 3] becomes {"v": [1, 2, 3]}. The double braces give an object, not an array,
        // because the inner pair begins with a string.
        const json wrapped = {{"v", e}};
        Engine::Vector3 v{};
        if (!e.is_array() || e.size() != 3) {
            Engine::Log::Error(std::string("prefab field \"") + key + "\" holds an entry that is no vector");
            // A skipped entry leaves no gap: of three entries with a bad second one, the third
            // ends up at index 1.
            continue;
        }
        ReadVector(wrapped, "v", v);
        out.push_back(v);
    }
}

// Appends to what the list already holds and closes up over entries that are not strings, so
// positions can differ from those in the JSON.
void ReadStrings(const json& f, const char* key, std::vector<std::string>& out) {
    for (const json& e : Entries(f, key)) {
        if (e.is_string()) {
            out.push_back(e.get<std::string>());
        } else {
            Engine::Log::Error(std::string("prefab field \"") + key + "\" holds an entry that is no text");
        }
    }
}

// A template because the two delayed components are filled alike: Part can be any type whose
// delayTime member P::Read accepts.
template <class Part>
void ReadDelayTime(Part& part, const json& f) {
    P::Read(f, "delayTime", part.delayTime);
}

// Fills two separate lists, the atlases with their textures and materials, and the resource paths
// by effect name. Each record is built in a local and moved into its list only when complete.
// Entries that are not objects are passed over without a log line, unlike in the string and vector
// readers.
void ReadAtlases(ParticleAtlases& a, const json& f) {
    for (const json& e : Entries(f, "Atlases")) {
        if (!e.is_object()) continue;
        ParticleAtlases::Atlas atlas;
        P::Read(e, "EffName", atlas.EffName);
        for (const json& t : Entries(e, "Textures")) {
            if (!t.is_object()) continue;
            ParticleAtlases::TextureItem item;
            P::Read(t, "Name", item.Name);
            P::Read(t, "ShaderName", item.ShaderName);
            P::ReadNumbers(t, "Color", item.Color.data(), 4);
            P::Read(t, "Index", item.Index);
            P::Read(t, "NumTilesX", item.NumTilesX);
            P::Read(t, "NumTilesY", item.NumTilesY);
            P::Read(t, "Depth", item.Depth);
            P::Read(t, "MatName", item.MatName);
            atlas.Textures.push_back(std::move(item));
        }
        ReadStrings(e, "Materials", atlas.Materials);
        a.Atlases.push_back(std::move(atlas));
    }
    for (const json& e : Entries(f, "moveRes")) {
        if (!e.is_object()) continue;
        ParticleAtlases::ConstRes res;
        P::Read(e, "EffName", res.EffName);
        ReadStrings(e, "resPaths", res.resPaths);
        a.moveRes.push_back(std::move(res));
    }
}

}  // namespace

// The flag lives for the whole process, so the types are handed over by the first call and later
// calls return at once.
void EntityPrefabTypes::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    P::RegisterType<BattleEffect>("BattleEffect", [](BattleEffect& e, const json& f) { P::Read(f, "testEffect", e.testEffect); });
    P::RegisterType<DelayEffect>("DelayEffect", [](DelayEffect& d, const json& f) {
        ReadDelayTime(d, f);
        // The callback can run after this reader has returned, so it captures a handle by value
        // and not the reference d. The other reference fields in this function follow the same
        // pattern.
        const Engine::Handle<DelayEffect> self(&d);
        P::ReadReference<Engine::GameObject>(f, "target", [self](Engine::GameObject* go) {
            self.Call([&](DelayEffect& e) { e.target = go; });
        });
    });
    P::RegisterType<DelayEffectSound>("DelayEffectSound", [](DelayEffectSound& d, const json& f) {
        ReadDelayTime(d, f);
        const Engine::Handle<DelayEffectSound> self(&d);
        P::ReadReference<Engine::AudioSource>(f, "target", [self](Engine::AudioSource* source) {
            self.Call([&](DelayEffectSound& e) { e.target = source; });
        });
    });
    // This type takes no fields, yet it still needs an entry under its name; the empty reader
    // stands for "nothing to copy".
    P::RegisterType<BattleSceneCtrl>("BattleSceneCtrl", [](BattleSceneCtrl&, const json&) {});
    P::RegisterType<EffectSettings>("EffectSettings", [](EffectSettings& s, const json& f) {
        P::Read(f, "turn", s.turn);
        ReadVector(f, "rotation", s.rotation);
        ReadVector(f, "scale", s.scale);
        ReadVectors(f, "orientations", s.orientations);
        ReadVectors(f, "orientations1", s.orientations1);
    });
    P::RegisterType<SkeletonPointFollow>("SkeletonPointFollow", [](SkeletonPointFollow& s, const json& f) {
        P::Read(f, "t", s.t);
        P::Read(f, "allSkin", s.allSkin);
        ReadStrings(f, "useSkin", s.useSkin);
        const Engine::Handle<SkeletonPointFollow> self(&s);
        for (const json& e : Entries(f, "skeletonPoints")) {
            if (!e.is_object()) continue;
            SkeletonPoint point;
            P::Read(e, "name", point.name);
            // The callback remembers the point's index and not its address, because a later
            // push_back may reallocate the vector and move the points. The index comes from the
            // list being built, not from the JSON position: with a non-object between two records,
            // the records get 0 and 1.
            const size_t at = s.skeletonPoints.size();
            s.skeletonPoints.push_back(std::move(point));
            P::ReadReference<Engine::GameObject>(e, "target", [self, at](Engine::GameObject* go) {
                self.Call([&](SkeletonPointFollow& follow) {
                    // The list may have been changed by the time the reference arrives, so the
                    // index is checked again before the write.
                    if (at < follow.skeletonPoints.size()) follow.skeletonPoints[at].target = go->transform();
                });
            });
        }
    });
    P::RegisterType<CollisionCollect>("CollisionCollect", [](CollisionCollect&, const json&) {});
    P::RegisterType<CombineOpMesh>("CombineOpMesh", [](CombineOpMesh&, const json&) {});
    // The material is the darkening shader's ("shader"); none: a plain copy.
    P::RegisterType<DarkenEffect>("DarkenEffect", [](DarkenEffect& d, const json& f) {
        std::string shader;
        P::Read(f, "shader", shader);
        if (!shader.empty()) d.mat = Engine::Material::WithShader("DarkenEffect", shader);
    });
    P::RegisterType<ParticleAtlases>("ParticleAtlases", ReadAtlases);
}

}  // namespace Corvane
