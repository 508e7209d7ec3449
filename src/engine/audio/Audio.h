#pragma once
// The audio stand-in: a source component (clip, loop, volume, play, stop), a listener component
// and one-shot playback at a point. Nothing is heard headless; every play and stop is written to
// AudioRecord so callers and tests can see what would have sounded. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

namespace Engine {

// What the audio stand-in did, in order.
struct AudioEvent {
    enum class Kind { Play, Stop, PlayAtPoint };
    Kind kind;
    std::string clip;  // the clip's name; empty when there was no clip
    float volume = 0;
    bool loop = false;
    Vector3 position{};
};

class AudioRecord {
public:
    static std::vector<AudioEvent>& Events();
    static void Clear() { Events().clear(); }
};

class AudioListener : public Behaviour {};

class AudioSource : public Behaviour {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    bool isPlaying() const { return playing_; }

    void Play();
    void Stop();

    // Plays `clip` once at `position` on a source of its own that is discarded afterwards;
    // nothing happens without a clip.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position,
                                float volume = 1.0f);

private:
    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool playing_ = false;
};

}  // namespace Engine
