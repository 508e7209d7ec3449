#pragma once
// One animation played on a track of an animation state, current or queued behind the current.
// Its track time is the seconds it has played (its own time scale applied); past the animation's
// end a looping entry starts another cycle and a non-looping one holds its last pose until it is
// replaced or cleared. Entries are shared: a caller may keep one after its track let it go (it
// then no longer advances).
#include <memory>
#include <string>

#include "engine/assets/SkeletonDataReader.h"
#include "engine/ui/Signal.h"

namespace Engine {

using Animation = SkeletonAnimationData;

// A key event as it fires: the declared event with the values of its key.
struct SkeletonEvent {
    const SkeletonEventData* data = nullptr;
    float time = 0;  // of the key, in the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    const std::string& name() const { return data->name; }
};

class TrackEntry {
public:
    TrackEntry(const Animation& animation, int trackIndex, bool loop)
        : animation_(&animation), trackIndex_(trackIndex), loop_(loop) {}

    const Animation& animation() const { return *animation_; }
    int trackIndex() const { return trackIndex_; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Seconds on the previous entry's track time after which this one starts (queued entries),
    // or seconds of waiting before its time runs (an entry that began an empty track).
    float delay() const { return delay_; }
    float trackTime() const { return trackTime_; }
    // Moves the entry to `time` (negative values count as 0); key events and completions between
    // the old and the new time are not fired.
    void SetTrackTime(float time) {
        trackTime_ = time > 0 ? time : 0;
        fresh_ = false;
    }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // The time within the animation: the track time wrapped into the cycle when looping, else
    // held at the end.
    float animationTime() const;
    // True once the track time has reached the animation's end at least once.
    bool IsComplete() const { return trackTime_ >= animation_->duration; }
    // The entry queued to follow this one; null when none.
    const std::shared_ptr<TrackEntry>& next() const { return next_; }

    // At the end of each cycle (looping) or at the end (once): after the cycle's key events.
    Signal<TrackEntry&> Complete;
    // At each key event the track time passes, in time order.
    Signal<TrackEntry&, const SkeletonEvent&> Event;

private:
    friend class AnimationState;
    const Animation* animation_;
    int trackIndex_;
    bool loop_;
    float delay_ = 0;
    float wait_ = 0;  // what is left of the delay of an entry that began an empty track
    float trackTime_ = 0;
    float timeScale_ = 1;
    bool fresh_ = true;  // no time has been fired yet: keys at 0 still fire
    std::shared_ptr<TrackEntry> next_;
};

}  // namespace Engine
