/*
 * Plays skeletal animations on numbered tracks and reports their key events and completions to
 * listeners. A track holds its current entry, with queued ones linked behind it through `next_`;
 * SetAnimation replaces the whole chain, AddAnimation appends to it. Update drives Advance for
 * each occupied track, which moves along the chain, while Fire and FireKeys notify listeners of
 * the stretch just played. Listeners may change the tracks, so the code checks that an entry is
 * still current before going on with it.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Engine {

// With a duration of 2, a track time of 5 gives 1 when looping and 2 when not, where the last pose
// is held.
float TrackEntry::animationTime() const {
    const float duration = animation_->duration;
    if (duration <= 0) return 0;
    if (!loop_) return std::min(trackTime_, duration);
    return float(std::fmod(double(trackTime_), double(duration)));
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonDataAsset> data) : data_(std::move(data)) {}

const Animation* AnimationState::Lookup(int track, std::string_view name, const char* what) const {
    if (track < 0 || track >= kMaxTracks) {
        Log::Error(std::string("AnimationState.") + what + ": no track " + std::to_string(track));
        return nullptr;
    }
    const Animation* animation = data_->FindAnimation(name);
    if (!animation)
        Log::Error(std::string("AnimationState.") + what + ": no animation \"" + std::string(name) +
                   "\" in " + data_->name());
    return animation;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = Lookup(track, name, "SetAnimation");
    if (!animation) return nullptr;
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
    auto entry = std::make_shared<TrackEntry>(*animation, track, loop);
    tracks_[size_t(track)] = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop,
                                                         float delay) {
    const Animation* animation = Lookup(track, name, "AddAnimation");
    if (!animation) return nullptr;
    if (!std::isfinite(delay)) delay = 0;
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
    auto entry = std::make_shared<TrackEntry>(*animation, track, loop);
    std::shared_ptr<TrackEntry>& current = tracks_[size_t(track)];
    // On an empty track the entry becomes current at once and its delay turns into a wait that
    // Advance counts down; there is no earlier entry to count back from, so a negative delay is 0.
    if (!current) {
        entry->delay_ = entry->wait_ = std::max(delay, 0.0f);
        current = entry;
        return entry;
    }
    TrackEntry* last = current.get();
    while (last->next_) last = last->next_.get();
    // A delay of zero or less counts back from the end of the last entry's running cycle. For a
    // loop of duration 2 at track time 5 that end is 6, so -0.5 gives 5.5. The lower bound of one
    // cycle is for a loop still at time 0, whose end would otherwise be 0. A positive delay is
    // taken as it stands, as a track time of the last entry.
    if (delay <= 0) {
        const double duration = last->animation_->duration;
        double end = duration;
        if (last->loop_ && duration > 0)
            end = std::max(1.0, std::ceil(double(last->trackTime_) / duration)) * duration;
        delay = float(std::max(0.0, end + delay));
    }
    entry->delay_ = delay;
    last->next_ = entry;
    return entry;
}

// Entries queued behind the current one are held only through its chain, so the track lets go of
// them as well.
void AnimationState::ClearTrack(int track) {
    if (track >= 0 && size_t(track) < tracks_.size()) tracks_[size_t(track)].reset();
}

void AnimationState::ClearTracks() { tracks_.clear(); }

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || size_t(track) >= tracks_.size()) return nullptr;
    return tracks_[size_t(track)];
}

bool AnimationState::IsCurrent(int track, const TrackEntry* entry) const {
    return size_t(track) < tracks_.size() && tracks_[size_t(track)].get() == entry;
}

void AnimationState::Update(float delta) {
    if (!std::isfinite(delta) || delta <= 0) return;
    // By index: a listener may add tracks (they start with the next update's time) or clear them.
    const size_t count = tracks_.size();
    for (size_t i = 0; i < count && i < tracks_.size(); ++i)
        if (tracks_[i]) Advance(int(i), tracks_[i], delta * timeScale_);
}

// The entry is passed by value so that it stays alive while its listeners run, even if one of them
// clears or replaces the track.
void AnimationState::Advance(int track, std::shared_ptr<TrackEntry> entry, float delta) {
    while (entry && delta > 0) {
        if (entry->wait_ > 0) {
            const float used = std::min(entry->wait_, delta);
            entry->wait_ -= used;
            delta -= used;
            if (delta <= 0) return;
        }
        const double scale = entry->timeScale_;
        if (!(scale > 0) || !std::isfinite(scale)) return;  // held still (a paused or reversed entry)
        const double from = entry->trackTime_;
        const double to = from + double(delta) * scale;
        const std::shared_ptr<TrackEntry> next = entry->next_;
        if (!next || to < next->delay_) {
            entry->trackTime_ = float(to);
            Fire(track, *entry, from, to);
            return;
        }
        // The queued entry starts within this step: this one plays up to that moment, the next
        // one takes the rest of the step.
        const double switchAt = std::max(double(next->delay_), from);
        entry->trackTime_ = float(switchAt);
        // Fired before the switch, while this entry is still current. If a listener replaced or
        // cleared it, the queued entry is not started and the rest of the step is dropped.
        if (!Fire(track, *entry, from, switchAt)) return;
        // Back from track time to step time: at scale 2 a step of 1 goes from 3 to 5, and a switch
        // at 4 leaves 0.5 for the next entry.
        delta = float((to - switchAt) / scale);
        next->delay_ = 0;
        tracks_[size_t(track)] = next;
        entry = next;
    }
}

// Fires the keys after `from` up to and including `to`, so a key on the border of two steps fires
// once. A key at time 0 would never be after the start, hence the exception for a fresh entry.
// False means that a listener took the entry off the track.
bool AnimationState::FireKeys(int track, TrackEntry& entry, double cycleStart, double from, double to) {
    for (const SkeletonEventKey& key : entry.animation_->events) {
        const double at = cycleStart + key.time;
        // Stopping here relies on the events being in ascending order of time.
        if (at > to) break;
        if (!(at > from || (at == 0 && entry.fresh_))) continue;
        const SkeletonEvent event{&data_->records().events[size_t(key.event)], key.time, key.intValue,
                                  key.floatValue, key.stringValue};
        entry.Event.Invoke(entry, event);
        Event.Invoke(entry, event);
        if (!IsCurrent(track, &entry)) return false;
    }
    return true;
}

// Reports the stretch from `from` to `to` in track time and returns whether the entry is still
// current. For a loop of duration 2 going from 1.5 to 4.5, it fires the remaining keys of the
// first cycle, a completion at 2, the second cycle's keys, a completion at 4, and the keys up to
// 4.5.
bool AnimationState::Fire(int track, TrackEntry& entry, double from, double to) {
    const double duration = entry.animation_->duration;
    const bool fresh = entry.fresh_;
    auto complete = [&] {
        entry.Complete.Invoke(entry);
        Complete.Invoke(entry);
        return IsCurrent(track, &entry);
    };
    bool alive = true;
    if (duration <= 0) {
        // A zero-length animation: its keys once, a completion each step while looping.
        if (fresh && !FireKeys(track, entry, 0, -1, 0)) return false;
        entry.fresh_ = false;
        if (fresh || entry.loop_) alive = complete();
        return alive;
    }
    if (!entry.loop_) {
        if (from >= duration && !fresh) return true;
        alive = FireKeys(track, entry, 0, from, std::min(to, duration));
        entry.fresh_ = false;
        // True only in the step that crosses the end, so a non-looping entry completes once and
        // then stays on its track.
        if (alive && from < duration && to >= duration) alive = complete();
        return alive;
    }
    double cycle = std::floor(from / duration);
    const double last = std::floor(to / duration);
    // A huge step over a short loop would call listeners for a very long time, so only the latest
    // cycles are reported. The older ones lose their keys and completions, though the track time
    // still moves the full distance.
    if (last - cycle > kMaxCyclesPerUpdate) {
        cycle = last - kMaxCyclesPerUpdate;
        from = cycle * duration;
    }
    for (; alive && cycle <= last; ++cycle) {
        const double start = cycle * duration;
        alive = FireKeys(track, entry, start, from, std::min(to, start + duration));
        entry.fresh_ = false;
        const double end = start + duration;
        if (alive && end > from && end <= to) alive = complete();
    }
    return alive;
}

}  // namespace Engine
