/*
 * Tracks each source's playing state and appends plays and stops to one shared event list, with
 * the clip name and volume as they were at the call. Nothing ends playback by itself: after Play,
 * isPlaying stays true until Stop, even without looping.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

namespace Engine {

namespace {
std::string ClipName(const std::shared_ptr<AudioClip>& clip) { return clip ? clip->name() : std::string(); }
}  // namespace

std::vector<AudioEvent>& AudioRecord::Events() {
    static std::vector<AudioEvent> events;
    return events;
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
    playing_ = true;
    AudioRecord::Events().push_back({AudioEvent::Kind::Play, ClipName(clip_), volume_, loop_, {}});
}

void AudioSource::Stop() {
    playing_ = false;
    AudioRecord::Events().push_back({AudioEvent::Kind::Stop, ClipName(clip_), volume_, loop_, {}});
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume) {
    // Without a clip no event is recorded, whereas Play records one with an empty name.
    if (!clip) return;
    AudioRecord::Events().push_back(
        {AudioEvent::Kind::PlayAtPoint, clip->name(), std::clamp(volume, 0.0f, 1.0f), false, position});
}

}  // namespace Engine
