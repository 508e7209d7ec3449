#pragma once
// The framework manager "SoundManager": music on one looping source of its object, effects as
// one-shot clips at a share of the effect volume, clips loaded from bundles whose references it
// gives back when the music changes and, 2 s after ClearSoundEffect, for the effects played.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "framework/facade/Base.h"

namespace Engine {
class AudioListener;
class AudioSource;
}  // namespace Engine

namespace Corvane {

class SoundManager : public Manager {
public:
    using Clip = std::shared_ptr<Engine::AudioClip>;

    // An effect bundle played since the last clear, with the references its loads took.
    struct EffectUse {
        std::string name;
        int references = 0;
    };

    static constexpr float kEffectFloor = 0.001f;  // effects are skipped below this volume
    static constexpr float kReleaseDelay = 2.0f;   // seconds from ClearSoundEffect to the releases

    // Makes the start-up command add this manager under "SoundManager".
    static void BindStartUp();

    float bgVolume = 1.0f;
    float effVolume = 1.0f;
    const float baseEffVolume = 0.6f;
    // Distinct effect bundles in the order first played since the last clear.
    std::vector<EffectUse> soundEffectNames;

    float BackSoundVolume() const { return bgVolume; }
    void SetBackSoundVolume(float value);
    float SoundEffectVolume() const { return effVolume; }
    void SetSoundEffectVolume(float value) { effVolume = value; }

    // The clip of an asset key loaded now, or nothing.
    Clip LoadAudioClip(const std::string& path);
    // The clip of an asset key loaded asynchronously and handed to `callback` (which may be
    // empty), or nothing when the key yields no clip.
    void LoadAudioClip(const std::string& path, std::function<void(Clip)> callback);

    // The asynchronous load of a clip that is to be played soon (the preloader's): the bundle
    // reference it takes is held with the effects' and given back by the next ClearSoundEffect.
    void PreloadAudioClip(const std::string& path);

    void PlayBacksound(const std::string& name);
    void PlaySoundEffect(const std::string& name);
    void ClearSoundEffect();
    // Releases one reference of bundle `name`.
    void Remove(const std::string& name);

    // Not used by the system.
    void Play(const Clip& clip, Engine::Vector3 position);
    void Add(const std::string& key, const Clip& clip);
    Clip Get(const std::string& key);

    Engine::AudioSource* musicSource() const;
    Engine::AudioListener* listener() const;

    void OnEnable() override;

private:
    // An asynchronous load whose callback learns whether the load took a bundle reference (it
    // did whenever the callback runs) and gets the clip, or nothing.
    void LoadClip(const std::string& key, std::function<void(Clip)> done);
    // Lists an effect bundle (counting the reference its load took); a manager gone meanwhile
    // gives that reference back at once.
    static void NoteEffect(Engine::Handle<SoundManager> self, const std::string& bundle, bool tookReference);

    bool started_ = false;
    uint64_t musicRequest_ = 0;    // the latest PlayBacksound; earlier loads are superseded
    std::string heldMusicBundle_;  // the bundle whose reference the current music holds
};

}  // namespace Corvane
