/*
 * Checks how the sound manager plays music and effects and, above all, that each bundle reference
 * it takes is given back. Small clip bundles are packed per test, the manager is created on
 * demand, and frames are ticked so that asynchronous loads answer. What was heard is read from the
 * audio event record, and what is still held from the bundle reference counts. Music holds its
 * bundle until it is stopped or replaced, while effects gather references that are released two
 * seconds after a clear.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/core/LocalSave.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/StartUpCommand.h"
#include "framework/sound/SoundManager.h"

namespace Corvane {
namespace {

using Engine::AudioEvent;
using Engine::AudioRecord;
using Engine::LogLevel;

constexpr float kStep = 0.25f;  // exact in binary: 8 frames make the 2 s release delay
// A key is the bundle's name with ".asset", a slash, and the asset inside it. Counts and Remove
// take the bundle's name alone, here "bgm_a".
const std::string kBgmA = "bgm_a.asset/bgm_a.audio";
const std::string kBgmB = "bgm_b.asset/bgm_b.audio";
const std::string kHit = "sfx_hit.asset/hit.audio";

// Music and effect bundles packed for the test; the manager on an object of its own, enabled
// after the stored switches are set.
class SoundManagerTest : public TestAssets::AssetsTest {
protected:
    // The event record is shared between tests, so it is emptied first. The files are only
    // described here; a test that loads something calls Pack() itself.
    SoundManagerTest() {
        AudioRecord::Clear();
        files.File("bgm_a", "bgm_a.audio", R"({"length":3})")
            .File("bgm_b", "bgm_b.audio", R"({"length":4})")
            .File("sfx_hit", "hit.audio", R"({"length":0.5})")
            .File("sfx_hit", "note.txt", "not a clip");
    }
    // Created at the first call and reused after that, so a test can store switches beforehand,
    // which the manager reads as it comes up.
    SoundManager& Make() {
        if (!manager) manager = Engine::GameObject::Create("GameManager")->AddComponent<SoundManager>();
        return *manager;
    }
    // Frames until the asynchronous opens have answered.
    void Settle() { world.Frames(3, kStep); }
    // Copies the recorded events of one kind, in the order they happened.
    std::vector<AudioEvent> Plays(AudioEvent::Kind kind) {
        std::vector<AudioEvent> out;
        for (const AudioEvent& e : AudioRecord::Events())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    // Gives -1 for a bundle that is not listed, which differs from 0: an effect whose bundle
    // failed to open is listed with no reference.
    int References(const SoundManager& m, const std::string& bundle) {
        for (const auto& e : m.soundEffectNames)
            if (e.name == bundle) return e.references;
        return -1;
    }

    // Owned by the game object it was added to; the fixture only points at it.
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, StoredSwitchesGiveTheStartingVolumes) {
    struct Row {
        std::optional<std::string> music, audio;
        float bg, eff;
    };
    // The two switches have different off values: "0" silences the music, while "2" silences the
    // effects. An absent switch means full volume.
    for (const Row& r : std::vector<Row>{{"0", std::nullopt, 0, 1},
                                         {std::nullopt, "1", 1, 1},
                                         {"", "2", 1, 0},
                                         {std::nullopt, std::nullopt, 1, 1}}) {
        // Clears what the previous row stored, so that "absent" really is absent.
        LocalSave::DeleteKey("Music");
        LocalSave::DeleteKey("Audio");
        if (r.music) LocalSave::Set("Music", *r.music);
        if (r.audio) LocalSave::Set("Audio", *r.audio);
        // A new manager for each row instead of Make(), which would keep the first one with the
        // volumes it had already read.
        auto* m = Engine::GameObject::Create("GameManager")->AddComponent<SoundManager>();
        SCOPED_TRACE(r.music.value_or("absent") + "/" + r.audio.value_or("absent"));
        EXPECT_EQ(m->bgVolume, r.bg);
        EXPECT_EQ(m->effVolume, r.eff);
        ASSERT_NE(m->musicSource(), nullptr);
        EXPECT_NE(m->listener(), nullptr);
        EXPECT_EQ(m->musicSource()->volume(), r.bg);
        // The effects' base share does not depend on the stored switches.
        EXPECT_FLOAT_EQ(m->baseEffVolume, 0.6f);
    }
    EXPECT_EQ(LocalSave::Get("Music", "unset"), "unset");  // the manager never writes them
}

TEST_F(SoundManagerTest, StoredMusicOffPlaysTheMusicSilentlyUntilTheVolumeIsSet) {
    Pack();
    LocalSave::Set("Music", "0");
    SoundManager& m = Make();
    m.PlayBacksound(kBgmA);
    Settle();
    // Music that is switched off is still started, at volume 0, so raising the volume later makes
    // it heard without another load.
    ASSERT_EQ(Plays(AudioEvent::Kind::Play).size(), 1u);
    EXPECT_EQ(Plays(AudioEvent::Kind::Play)[0].volume, 0.0f);
    EXPECT_TRUE(Plays(AudioEvent::Kind::Play)[0].loop);
    m.SetBackSoundVolume(0.5f);
    EXPECT_EQ(m.musicSource()->volume(), 0.5f);
    EXPECT_EQ(m.BackSoundVolume(), 0.5f);
    m.PlayBacksound("");
}

TEST_F(SoundManagerTest, TheSameOrAContainingNameKeepsTheMusicAndItsReference) {
    Pack();
    SoundManager& m = Make();
    m.PlayBacksound(kBgmA);
    Settle();
    ASSERT_EQ(Count("bgm_a"), 1);
    const size_t events = AudioRecord::Events().size();
    // The second name is another key, but it contains the playing clip's name, "bgm_a", and that
    // is enough to count as the same music.
    for (const std::string& same : {kBgmA, std::string("music/bgm_a.asset/bgm_a_long.audio")}) {
        m.PlayBacksound(same);
        Settle();
        EXPECT_EQ(Count("bgm_a"), 1) << same;
        EXPECT_EQ(AudioRecord::Events().size(), events) << same;
    }
    // Another music asked for, then the playing one again before it arrives: the last asked
    // plays on and the superseded load's reference goes back.
    m.PlayBacksound(kBgmB);
    // Asked for before any frame has run, so the load of bgm_b is still on its way when it is
    // superseded.
    m.PlayBacksound(kBgmA);
    EXPECT_EQ(Count("bgm_a"), 1);
    Settle();
    EXPECT_EQ(Count("bgm_b"), -1);
    EXPECT_EQ(m.musicSource()->clip()->name(), "bgm_a");
    // A switch: the old music plays on, and keeps its bundle, until the new one arrives.
    m.PlayBacksound(kBgmB);
    // The old bundle must stay open here, as its clip is still playing while the new one loads.
    EXPECT_EQ(Count("bgm_a"), 1);
    Settle();
    EXPECT_EQ(Count("bgm_a"), -1);
    EXPECT_EQ(Count("bgm_b"), 1);
    m.PlayBacksound("");
}

TEST_F(SoundManagerTest, EmptyNameStopsTheMusicAndGivesItsBundleBack) {
    Pack();
    SoundManager& m = Make();
    m.PlayBacksound(kBgmA);
    Settle();
    m.PlayBacksound("");
    EXPECT_EQ(Count("bgm_a"), -1);
    EXPECT_EQ(m.musicSource()->clip(), nullptr);
    EXPECT_FALSE(m.musicSource()->isPlaying());
    ASSERT_EQ(Plays(AudioEvent::Kind::Stop).size(), 1u);
    m.PlayBacksound("");  // nothing held: nothing more released
    // The second stop is still recorded as an event, although there was no clip left to stop.
    EXPECT_EQ(Plays(AudioEvent::Kind::Stop).size(), 2u);
}

TEST_F(SoundManagerTest, MusicLoadsFinishingOutOfOrderPlayTheLastAskedFor) {
    Pack();
    SoundManager& m = Make();
    // This direct load takes a reference of the test's own, which is given back by Remove at the
    // end.
    auto held = m.LoadAudioClip(kBgmB);  // bgm_b open already: its load answers at once
    ASSERT_NE(held, nullptr);
    m.PlayBacksound(kBgmA);  // opens over frames
    m.PlayBacksound(kBgmB);
    // One reference is the test's and one belongs to the music load, which answered without
    // waiting for a frame.
    EXPECT_EQ(Count("bgm_b"), 2);
    Settle();
    EXPECT_EQ(Count("bgm_a"), -1);  // the superseded load's reference went back
    EXPECT_EQ(m.musicSource()->clip()->name(), "bgm_b");
    // bgm_a finished loading last but was never played; only the music asked for last may start.
    ASSERT_EQ(Plays(AudioEvent::Kind::Play).size(), 1u);
    m.PlayBacksound("");
    m.Remove("bgm_b");
}

TEST_F(SoundManagerTest, EffectsPlayAtTheirShareAndGiveEveryReferenceBackTwoSecondsAfterAClear) {
    Pack();
    SoundManager& m = Make();
    ASSERT_NE(m.LoadAudioClip(kHit), nullptr);  // someone else's reference
    for (int i = 0; i < 3; ++i) m.PlaySoundEffect(kHit);
    Settle();
    ASSERT_EQ(m.soundEffectNames.size(), 1u);  // counted per name
    EXPECT_EQ(References(m, "sfx_hit"), 3);
    // Three plays and the test's own load make four references, though the manager lists one name
    // with a count of 3.
    EXPECT_EQ(Count("sfx_hit"), 4);
    auto shots = Plays(AudioEvent::Kind::PlayAtPoint);
    ASSERT_EQ(shots.size(), 3u);
    // The base share 0.6 times the full effect volume 1.
    EXPECT_FLOAT_EQ(shots[0].volume, 0.6f);
    EXPECT_EQ(shots[0].position.x, 0.0f);
    m.ClearSoundEffect();
    EXPECT_TRUE(m.soundEffectNames.empty());
    // Seven frames of 0.25 s make 1.75 s, just short of the delay; the eighth reaches 2 s and
    // releases all three references.
    world.Frames(7, kStep);
    EXPECT_EQ(Count("sfx_hit"), 4);
    world.Tick(kStep);
    EXPECT_EQ(Count("sfx_hit"), 1);  // back at its count from before the plays
    m.Remove("sfx_hit");
}

TEST_F(SoundManagerTest, EffectVolumeFloor) {
    Pack();
    SoundManager& m = Make();
    // Below the floor an effect is not even loaded, so neither the list nor the bundle count
    // changes.
    m.SetSoundEffectVolume(0.0005f);
    m.PlaySoundEffect(kHit);
    m.PlaySoundEffect("");
    Settle();
    EXPECT_TRUE(m.soundEffectNames.empty());
    EXPECT_EQ(Count("sfx_hit"), -1);
    m.SetSoundEffectVolume(0.001f);
    m.PlaySoundEffect(kHit);
    Settle();
    auto shots = Plays(AudioEvent::Kind::PlayAtPoint);
    ASSERT_EQ(shots.size(), 1u);
    // 0.001 is itself still played: 0.6 times 0.001 is 0.0006.
    EXPECT_NEAR(shots[0].volume, 0.0006f, 1e-7f);
    m.ClearSoundEffect();
    world.Frames(8, kStep);
}

TEST_F(SoundManagerTest, KeysWithoutAClipAreLoggedAndBalanced) {
    Pack();
    SoundManager& m = Make();
    EXPECT_EQ(m.LoadAudioClip("nope.asset/x.audio"), nullptr);
    std::vector<bool> got;
    m.LoadAudioClip("sfx_hit.asset/note.txt", [&](SoundManager::Clip c) { got.push_back(c != nullptr); });
    m.LoadAudioClip(kHit, [&](SoundManager::Clip c) { got.push_back(c != nullptr); });
    // A load without a callback still takes a reference, which the caller has to give back.
    m.LoadAudioClip(kHit, {});
    Settle();
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sfx_hit.asset/note.txt is not an audio clip"));
    // Three loads took a reference each, including the one whose asset was not a clip and answered
    // null.
    for (int i = 0; i < 3; ++i) m.Remove("sfx_hit");  // the caller's references
    // An effect of a missing bundle is listed without a reference; one of a missing asset in an
    // open bundle holds one; neither plays.
    m.PlaySoundEffect("nope.asset/x.audio");
    m.PlaySoundEffect("sfx_hit.asset/gone.audio");
    Settle();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no audio clip at sfx_hit.asset/gone.audio"));
    EXPECT_EQ(References(m, "nope"), 0);
    EXPECT_EQ(References(m, "sfx_hit"), 1);
    EXPECT_TRUE(Plays(AudioEvent::Kind::PlayAtPoint).empty());
    m.ClearSoundEffect();
    world.Frames(8, kStep);
    EXPECT_EQ(Count("sfx_hit"), -1);
    // Music whose clip is missing plays silence and still gives its bundle back.
    m.PlayBacksound("sfx_hit.asset/gone.audio");
    Settle();
    // The bundle opened even though the clip was not in it, so the music holds a reference until
    // it is stopped.
    EXPECT_EQ(Count("sfx_hit"), 1);
    m.PlayBacksound("");
    EXPECT_EQ(Count("sfx_hit"), -1);
}

TEST_F(SoundManagerTest, StartUpAddsItUnderItsName) {
    // Starts from an empty registry, so the manager found below is the one this start-up creates,
    // not one from Make().
    Facade::ResetRegistry();
    SoundManager::BindStartUp();
    AppFacade::Instance().StartUp();
    auto* m = AppFacade::Instance().GetManager<SoundManager>(ManagerName::Sound);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "GameManager");
    EXPECT_NE(m->musicSource(), nullptr);
    EXPECT_EQ(m->Get("any"), nullptr);
    m->Add("any", nullptr);
    // A null clip is accepted and plays nothing, so the event record stays empty.
    m->Play(nullptr, Engine::Vector3::zero());
    EXPECT_TRUE(AudioRecord::Events().empty());
}

}  // namespace
}  // namespace Corvane
