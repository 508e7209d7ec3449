/*
 * Checks that battle effect components can be written in prefab text and arrive on the built
 * objects with their fields and references set. Prefab text is decoded, instantiated and read back
 * through its components, while a log capture opened beforehand shows whether binding complained.
 * One case feeds malformed fields, one looks type names up in the registry without building
 * anything, and the last runs frames to see a delayed sound start. Registry, resource table and
 * audio record are reached through static calls, so each has to be prepared before the step that
 * reads it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "battle_view/BattleEffect.h"
#include "battle_view/BattleSceneCtrl.h"
#include "battle_view/BattleViewPrefabTypes.h"
#include "battle_view/CollisionCollect.h"
#include "battle_view/CombineOpMesh.h"
#include "battle_view/DarkenEffect.h"
#include "battle_view/DelayEffect.h"
#include "battle_view/EffectSettings.h"
#include "battle_view/EntityFixture.h"
#include "battle_view/EntityPrefabTypes.h"
#include "battle_view/ParticleAtlases.h"
#include "battle_view/SkeletonPointFollow.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/LogCapture.h"

namespace Corvane::EntityTests {
namespace {

class EntityPrefabTypesTest : public EntityFixture {
protected:
    // Builds the prefab that `text` describes and returns its root, or null once a decoding
    // failure has been reported. Callers test for null themselves: gtest's ASSERT macros return
    // without a value, so they cannot be used in a function that returns a pointer.
    Engine::GameObject* Load(const std::string& text) {
        // Runs on every load, so the tests count on repeated registration being accepted.
        BattleViewPrefabTypes::Register();
        std::string error;
        // The span only views the characters of `text`, which the caller keeps alive for the whole
        // call.
        auto data = Engine::AssetDecoder::Prefab(
            std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
        EXPECT_TRUE(data) << error;
        if (!data) return nullptr;
        auto prefab = std::make_shared<Engine::Prefab>("fx", std::move(*data));
        return prefab->Instantiate();
    }
};

// An effect prefab authors every type with its fields and references.
TEST_F(EntityPrefabTypesTest, EffectPrefabsAuthorTheTypes) {
    // Capturing starts before the load, so that complaints made while decoding and binding are
    // counted too.
    Engine::LogCapture log;
    auto* fx = Load(R"({"name": "fx", "components": [
        {"type": "BattleEffect", "fields": {"testEffect": true}},
        {"type": "EffectSettings", "fields": {"turn": true, "rotation": [0, 180, 0], "scale": [-1, 1, 1],
                                              "orientations": [[0, 0, 45], [0, 0, 90]], "orientations1": [[1, 2, 3]]}},
        {"type": "DarkenEffect", "fields": {"shader": "Hidden/Darken"}},
        {"type": "ParticleAtlases", "fields": {
            "Atlases": [{"EffName": "fire", "Materials": ["fire_mat"], "Textures": [
                {"Name": "t0", "ShaderName": "Particles/Add", "Color": [1, 0.5, 0.5, 1], "Index": 2,
                 "NumTilesX": 4, "NumTilesY": 2, "Depth": 1, "MatName": "fire_mat"}]}],
            "moveRes": [{"EffName": "fire", "resPaths": ["a/b.png"]}]}}],
      "children": [
        {"name": "late", "components": [{"type": "DelayEffect", "fields": {"delayTime": 0.5, "target": {"ref": "late/shown"}}}],
         "children": [{"name": "shown", "components": [{"type": "ParticleSystem"}]}]},
        {"name": "model", "components": [
            {"type": "SkeletonPointFollow", "fields": {"t": 0.25, "allSkin": false, "useSkin": ["skin_weapon_2"],
                                                       "skeletonPoints": [{"name": "hip", "target": {"ref": "glow"}}]}},
            {"type": "CollisionCollect"}, {"type": "CombineOpMesh"}, {"type": "BattleSceneCtrl"}]},
        {"name": "glow"}]})");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->GetComponent<BattleEffect>()->testEffect);
    const auto* settings = fx->GetComponent<EffectSettings>();
    EXPECT_TRUE(settings->turn);
    EXPECT_EQ(settings->scale, Engine::Vector3(-1, 1, 1));
    ASSERT_EQ(settings->orientations.size(), 2u);
    EXPECT_EQ(settings->orientations[1], Engine::Vector3(0, 0, 90));
    EXPECT_EQ(settings->orientations1.at(0), Engine::Vector3(1, 2, 3));
    // The prefab gives a shader name and no material; `mat` must exist all the same and use that
    // shader.
    ASSERT_TRUE(fx->GetComponent<DarkenEffect>()->mat);
    EXPECT_EQ(fx->GetComponent<DarkenEffect>()->mat->shaderName(), "Hidden/Darken");
    const auto* atlases = fx->GetComponent<ParticleAtlases>();
    ASSERT_EQ(atlases->Atlases.size(), 1u);
    ASSERT_EQ(atlases->Atlases[0].Textures.size(), 1u);
    EXPECT_EQ(atlases->Atlases[0].Textures[0].NumTilesX, 4);
    EXPECT_EQ(atlases->Atlases[0].Textures[0].MatName, "fire_mat");
    EXPECT_EQ(atlases->Atlases[0].Materials, std::vector<std::string>{"fire_mat"});
    EXPECT_EQ(atlases->moveRes.at(0).resPaths, std::vector<std::string>{"a/b.png"});
    auto* late = fx->transform()->Find("late")->gameObject()->GetComponent<DelayEffect>();
    EXPECT_FLOAT_EQ(late->delayTime, 0.5f);
    // References are paths from the prefab's root, not from the object holding the component:
    // DelayEffect sits on "late" and still names its child as "late/shown".
    EXPECT_EQ(late->target.Get(), fx->transform()->Find("late/shown")->gameObject());
    auto* model = fx->transform()->Find("model")->gameObject();
    const auto* follow = model->GetComponent<SkeletonPointFollow>();
    EXPECT_FLOAT_EQ(follow->t, 0.25f);
    EXPECT_FALSE(follow->allSkin);
    EXPECT_EQ(follow->useSkin, std::vector<std::string>{"skin_weapon_2"});
    ASSERT_EQ(follow->skeletonPoints.size(), 1u);
    // The same form of reference yields a transform here and a game object for DelayEffect's
    // target, so the type of the field being filled decides what is bound.
    EXPECT_EQ(follow->skeletonPoints[0].target.Get(), fx->transform()->Find("glow"));
    // These three are authored with a type alone, so an entry without "fields" has to be accepted.
    EXPECT_NE(model->GetComponent<CollisionCollect>(), nullptr);
    EXPECT_NE(model->GetComponent<CombineOpMesh>(), nullptr);
    EXPECT_NE(model->GetComponent<BattleSceneCtrl>(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

// Fields of the wrong shape are logged and left at their construction values.
TEST_F(EntityPrefabTypesTest, WrongShapesAreLogged) {
    Engine::LogCapture log;
    auto* fx = Load(R"({"name": "fx", "components": [
        {"type": "EffectSettings", "fields": {"scale": "big", "orientations": [[1, 2], 5, [0, 0, 1]]}},
        {"type": "SkeletonPointFollow", "fields": {"skeletonPoints": 3, "useSkin": [1, "a"]}}]})");
    ASSERT_NE(fx, nullptr);
    const auto* settings = fx->GetComponent<EffectSettings>();
    EXPECT_EQ(settings->scale, Engine::Vector3::one());
    // Bad elements are dropped one by one and the good ones close up: [1, 2] is too short and 5 is
    // no list, so the third element ends up at index 0.
    EXPECT_EQ(settings->orientations, std::vector<Engine::Vector3>{Engine::Vector3(0, 0, 1)});
    const auto* follow = fx->GetComponent<SkeletonPointFollow>();
    EXPECT_TRUE(follow->skeletonPoints.empty());
    EXPECT_EQ(follow->useSkin, std::vector<std::string>{"a"});
    // One error per bad value makes five: the scale, two orientations, skeletonPoints and the
    // number in useSkin. The bound is a minimum, so extra messages do not fail the test.
    EXPECT_GE(log.Count(Engine::LogLevel::Error), 5u);
}

// The one battle-view registration reaches every type the battle's prefabs name.
TEST_F(EntityPrefabTypesTest, OneCallRegistersEveryBattlePrefabType) {
    BattleViewPrefabTypes::Register();
    // Names are only looked up here. A newly registered type stays unchecked until it is added to
    // this list.
    for (const char* type : {"BattleEffect", "DelayEffect", "DelayEffectSound", "BattleSceneCtrl", "EffectSettings",
                             "SkeletonPointFollow", "CollisionCollect", "CombineOpMesh", "DarkenEffect",
                             "ParticleAtlases", "ParticleSystem", "ParticleSystemRenderer", "SpriteRenderer",
                             "Animator", "LineRenderer", "TrailRenderer", "MeshFilter", "MeshRenderer",
                             "SkinnedMeshRenderer", "SkeletonAnimation", "BoxCollider", "AudioSource", "SceneConfig",
                             "Grid3D", "ShakeCamera", "RoleSettings", "BattleInjured"}) {
        EXPECT_NE(Engine::PrefabComponents::Find(type), nullptr) << type;
    }
}

// An authored sound part finds the audio source it names, with the source's clip found by name,
// and plays it once its delay has passed.
TEST_F(EntityPrefabTypesTest, AuthoredSoundPartPlaysItsSource) {
    Engine::LogCapture log;
    // The record is shared by the whole process; clearing it keeps plays from earlier tests out of
    // the events read below.
    Engine::AudioRecord::Clear();
    // Registered before the load, because the source's "clip" field is resolved by this name while
    // the prefab is built.
    Engine::Resources::Register("Sound/hit", std::make_shared<Engine::AudioClip>("hit", Engine::AudioClipData{}));
    auto* fx = Load(R"({"name": "fx", "components": [
        {"type": "DelayEffectSound", "fields": {"delayTime": 0.5, "target": {"ref": "sound"}}}],
      "children": [{"name": "sound", "components": [
        {"type": "AudioSource", "fields": {"clip": "Sound/hit", "volume": 0.5}}]}]})");
    // Done ahead of the null check, so a failed load cannot leave the clip registered for later
    // tests. The source already holds its clip, as the recorded play shows.
    Engine::Resources::Reset();
    ASSERT_NE(fx, nullptr);
    auto* sound = fx->GetComponent<DelayEffectSound>();
    auto* source = fx->transform()->Find("sound")->gameObject()->GetComponent<Engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(sound->target.Get(), source);
    // No frame has run since the load, so the frames counted below all follow this switch off,
    // reset and switch on.
    fx->SetActive(false);
    sound->ResetTime(1);
    fx->SetActive(true);
    // The two checks bracket the 0.5 delay: silent after 29 frames, playing after 31. The exact
    // frame in between is left open.
    world.Frames(29);
    EXPECT_FALSE(source->isPlaying());
    world.Frames(2);
    EXPECT_TRUE(source->isPlaying());
    const auto& events = Engine::AudioRecord::Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, Engine::AudioEvent::Kind::Play);
    EXPECT_EQ(events.back().clip, "hit");
    EXPECT_FLOAT_EQ(events.back().volume, 0.5f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Corvane::EntityTests
