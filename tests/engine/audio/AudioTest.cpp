/*
 * Drives audio sources and reads back the events they leave in a shared record, so nothing has to
 * be heard. The fixture empties that record before each test, as the tests index events from zero.
 * The last test builds sources from prefab fields through the registered factory and checks what
 * the fields set.
 */
#include <gtest/gtest.h>

#include "engine/assets/PrefabComponents.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioPrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

namespace Engine {
namespace {

using Kind = AudioEvent::Kind;

class AudioTest : public ::testing::Test {
protected:
    // The record is static and outlives a test, so events from an earlier one would shift the
    // indexes and counts below.
    AudioTest() { AudioRecord::Clear(); }
    static std::shared_ptr<AudioClip> Clip(const char* name) {
        return std::make_shared<AudioClip>(name, AudioClipData{});
    }
    TestWorld world;
};

TEST_F(AudioTest, SourceRecordsPlayAndStopWithItsClipLoopAndVolume) {
    GameObject* go = GameObject::Create("music");
    AudioSource* source = go->AddComponent<AudioSource>();
    EXPECT_NE(go->AddComponent<AudioListener>(), nullptr);
    source->SetVolume(1.5f);  // clamped
    EXPECT_EQ(source->volume(), 1.0f);
    source->SetVolume(0.25f);
    source->Play();  // no clip: silence, still recorded
    source->SetClip(Clip("theme"));
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    auto& e = AudioRecord::Events();
    // Two plays and a stop; setting the clip, loop or volume adds no event. Stops the test if the
    // count is wrong, as the lines below index into the list.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, Kind::Play);
    EXPECT_EQ(e[0].clip, "");
    EXPECT_EQ(e[1].clip, "theme");
    EXPECT_TRUE(e[1].loop);
    EXPECT_FLOAT_EQ(e[1].volume, 0.25f);
    EXPECT_EQ(e[2].kind, Kind::Stop);
}

TEST_F(AudioTest, OneShotAtAPointNeedsAClip) {
    AudioSource::PlayClipAtPoint(nullptr, Vector3::zero(), 0.5f);
    AudioSource::PlayClipAtPoint(Clip("hit"), Vector3{1, 2, 3}, 0.5f);
    auto& e = AudioRecord::Events();
    // The call without a clip leaves no event, unlike Play on a source without one, which is
    // recorded with an empty clip name.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, Kind::PlayAtPoint);
    EXPECT_EQ(e[0].clip, "hit");
    EXPECT_FLOAT_EQ(e[0].volume, 0.5f);
    EXPECT_EQ(e[0].position.y, 2.0f);
}

// An authored source finds its clip among the packaged resources by name and reads loop and
// volume (clamped); a clip not found or a field of the wrong type is logged and leaves the rest.
TEST_F(AudioTest, PrefabSourceReadsItsClipLoopAndVolume) {
    AudioPrefabComponents::Register();
    Resources::Register("Sound/theme", Clip("theme"));
    const auto* factory = PrefabComponents::Find("AudioSource");
    ASSERT_NE(factory, nullptr);
    struct Case {
        const char* fields;
        std::string clip;  // empty: none
        bool loop;
        float volume;
        bool logged;
    };
    // A volume of -2 is clamped to 0 without a log entry. The missing clip still lets loop be read
    // and leaves the volume at its default of 1. In the last case both fields have the wrong type,
    // so both keep their defaults.
    for (const Case& c : {Case{R"({"clip": "Sound/theme", "loop": true, "volume": 0.5})", "theme", true, 0.5f, false},
                          Case{R"({"volume": -2})", "", false, 0.0f, false},
                          Case{R"({"clip": "Sound/none", "loop": true})", "", true, 1.0f, true},
                          Case{R"({"clip": 7, "volume": "loud"})", "", false, 1.0f, true}}) {
        SCOPED_TRACE(c.fields);
        // Created anew for each case and before the factory runs, so it holds what that one source
        // logged.
        LogCapture log;
        auto* source = dynamic_cast<AudioSource*>((*factory)(*GameObject::Create("sfx"), nlohmann::json::parse(c.fields)));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->clip() ? source->clip()->name() : "", c.clip);
        EXPECT_EQ(source->loop(), c.loop);
        EXPECT_FLOAT_EQ(source->volume(), c.volume);
        EXPECT_EQ(!log.entries().empty(), c.logged);
        // Reading the fields does not start playback, even with a clip and loop set.
        EXPECT_FALSE(source->isPlaying());
    }
    // Removes the clip registered above, which would otherwise stay visible to later tests.
    Resources::Reset();
}

}  // namespace
}  // namespace Engine
