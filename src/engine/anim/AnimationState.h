#pragma once
// Plays animations of one skeletal-animation data on numbered tracks. Each track has a current
// entry and a queue behind it; Update (called by the owning component every frame with its
// delta time) advances every track's current entry by delta x the state's time scale x the
// entry's, fires its key events and completions, and moves to the queued entry when its start
// comes. Listeners may change the state while they run (clear, set, add): the entry they left
// stops advancing at once.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/TrackEntry.h"
#include "engine/assets/SkeletonDataAsset.h"

namespace Engine {

class AnimationState {
public:
    static constexpr int kMaxTracks = 64;
    // The cycles of a looping entry one update fires at most (a tiny duration against a long
    // step would fire without end); earlier cycles of that step are skipped.
    static constexpr int kMaxCyclesPerUpdate = 1000;

    explicit AnimationState(std::shared_ptr<const SkeletonDataAsset> data);

    const SkeletonDataAsset& data() const { return *data_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    // Plays `name` on `track` now, replacing the current entry and the queue. An unknown name or
    // a track outside 0..kMaxTracks-1 is logged and answers null, the track left as it was.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // Queues `name` behind the track's last entry. A positive delay is seconds of that entry's
    // track time; zero or less is added to the end of that entry (for a looping current one, the
    // end of the cycle under way). On an empty track the entry starts after `delay` seconds.
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay);
    // Empties the track (current and queue); nothing for a track never used.
    void ClearTrack(int track);
    void ClearTracks();
    // The current entry of a track; null when it is empty or out of range.
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    int trackCount() const { return int(tracks_.size()); }

    void Update(float delta);

    // Fired for every entry of every track, after the entry's own listeners.
    Signal<TrackEntry&> Complete;
    Signal<TrackEntry&, const SkeletonEvent&> Event;

private:
    const Animation* Lookup(int track, std::string_view name, const char* what) const;
    bool IsCurrent(int track, const TrackEntry* entry) const;
    void Advance(int track, std::shared_ptr<TrackEntry> entry, float delta);
    // Fires the keys and completions of (from, to] of the entry's track time; false when a
    // listener took the entry off its track.
    bool Fire(int track, TrackEntry& entry, double from, double to);
    bool FireKeys(int track, TrackEntry& entry, double cycleStart, double from, double to);

    std::shared_ptr<const SkeletonDataAsset> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;  // current entries; queues hang off `next`
    float timeScale_ = 1;
};

}  // namespace Engine
