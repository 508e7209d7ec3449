#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

namespace {
// More step completions than this in one move are not reported one by one.
constexpr int kMaxStepCallbacks = 1000;

int DoneLoops(const TweenManager::Core& c, double position) {
    const double total = c.Total();
    if (c.loops >= 0 && position >= total) return c.loops;
    if (c.duration <= 0) return 0;
    return int(std::min(std::floor(position / c.duration), double(std::numeric_limits<int>::max() / 2)));
}

// The fraction of its cycle a tween shows at `local` (0-1) in `cycle`: odd yoyo cycles run back.
float CycleFraction(const TweenManager::Core& c, double local, int cycle) {
    const float fraction = float(std::clamp(local, 0.0, 1.0));
    return c.loopType == LoopType::Yoyo && cycle % 2 == 1 ? 1 - fraction : fraction;
}

// The default ease is worked out here, without the call: most tweens keep it.
[[gnu::always_inline]] inline bool DefaultEase(Ease ease) { return ease == Ease::Unset || ease == Ease::OutQuad; }
[[gnu::always_inline]] inline float OutQuad(float fraction) {
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    return -t * (t - 2);
}
float Eased(const TweenManager::Core& c, float fraction) {
    return DefaultEase(c.ease) ? OutQuad(fraction) : Evaluate(c.ease, fraction, c.easeParams);
}

// The bounds of the cycle a tween stands in, as RenderWithinCycle tests them: false when it stands
// outside or no move inside can go the short way.
bool CycleBounds(const TweenManager::Core& c, double& start, double& end) {
    if (c.duration <= 0 || c.cycle >= (1 << 28) || (c.loops >= 0 && c.cycle >= c.loops)) return false;
    const double duration = c.duration;
    start = double(c.cycle) * duration;
    end = double(c.cycle + 1) * duration * (1 - 0x1p-50);
    return c.position >= start && c.position < end;
}

// Fractions of a cycle multiply by the reciprocal of the duration: the short lane keeps it, and
// every other way computes it the same, so all give the same values.
[[gnu::always_inline]] inline double Rate(float duration) { return 1.0 / double(duration); }

// The step asks for the records of some tweens outside the short lane ahead of the one it renders
// (counted in that list): the two cache lines it reads of each and, for a sequence, the line
// holding its items; nearer, a sequence's items; and nearer still the record of its first child.
constexpr size_t kAhead = 8, kItemsAhead = 4, kChildAhead = 2;
inline void Prefetch(const TweenManager::Core* c) {
    __builtin_prefetch(c);
    __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
    __builtin_prefetch(&c->items);
}

// Empties a list and gives back its storage.
template <class List>
void FreeStorage(List& list) {
    List().swap(list);
}

// As TweenTarget::Alive, also giving the component found when the target is one.
bool ResolveTarget(const TweenTarget& t, Component*& component) {
    component = nullptr;
    if (t.object) return ResolveObject(t.object) != nullptr;
    if (!t.component) return true;
    component = ResolveComponent(t.component);
    return component != nullptr;
}

}  // namespace

bool TweenTarget::Alive() const {
    if (object) return ResolveObject(object) != nullptr;
    if (component) return ResolveComponent(component) != nullptr;
    return true;
}

double TweenManager::Core::Total() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return double(std::max(duration, 0.0f)) * loops;
}

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    World* world = World::Current();
    const uint32_t serial = world ? world->serial() : 0;
    if (serial != manager.world_) {
        // Another world: the old one's tweens are dropped without callbacks. While a call of the
        // manager is under way (this is one of its callbacks), that call still holds records of
        // the old world: they stay, read as dead, until the last such call returns.
        ++manager.resets_;
        if (manager.depth_ > 0) {
            for (auto& chunk : manager.chunks_) {
                for (uint32_t i = 0; i < kChunk; ++i) chunk[i].alive = false;
                manager.retired_.push_back(std::move(chunk));
            }
            // The lists give back their storage too: nothing may read them as they were.
            FreeStorage(manager.slots_);
            FreeStorage(manager.free_);
            FreeStorage(manager.active_);
            FreeStorage(manager.dead_);
            FreeStorage(manager.cold_);
            FreeStorage(manager.coldNext_);
            FreeStorage(manager.kids_);
        } else {
            manager.retired_.clear();
        }
        manager.slots_.clear();
        manager.chunks_.clear();
        manager.free_.clear();
        manager.active_.clear();
        manager.byId_.clear();
        manager.byTarget_.clear();
        manager.dead_.clear();
        manager.cold_.clear();
        manager.coldNext_.clear();
        manager.kids_.clear();
        manager.kidsDead_ = 0;
        manager.nested_ = false;
        manager.random_.seed(5489u);
        manager.world_ = serial;
        // One step hook per world, kept for the world's life (a world current again keeps its own).
        if (world && std::find(manager.hooked_.begin(), manager.hooked_.end(), serial) == manager.hooked_.end()) {
            manager.hooked_.push_back(serial);
            world->AddFrameHook(FramePhase::AfterUpdate, [] { TweenManager::Get().Step(Time::deltaTime()); });
        }
    }
    if (manager.slots_.empty()) manager.slots_.emplace_back();  // slot 0 is the null handle
    return manager;
}

uint32_t TweenManager::Allocate(bool sequence) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        if (index / kChunk >= chunks_.size()) chunks_.push_back(std::make_unique<Core[]>(kChunk));
        slots_.push_back({&chunks_[index / kChunk][index % kChunk], 1});
    }
    Core& c = *slots_[index].core;
    c.alive = true;
    c.isSequence = sequence;
    if (sequence) c.ease = Ease::Linear;
    c.run = uint32_t(active_.size());
    Run& r = active_.emplace_back();
    r.index = index;
    r.core = &c;
    r.sequence = sequence;
    if (sequence) r.seq = SequenceLane{};
    return index;
}

TweenHandle TweenManager::Make(std::unique_ptr<TweenPlugin> plugin, float duration) {
    if (!plugin || !plugin->Valid() || !std::isfinite(duration)) {
        Log::Error("tween: a non-finite end value or duration is refused");
        return {};
    }
    const uint32_t index = Allocate(false);
    Core& c = *slots_[index].core;
    c.plugin = std::move(plugin);
    c.duration = std::max(duration, 0.0f);
    return {index, slots_[index].generation};
}

TweenHandle TweenManager::MakeSequence() {
    const uint32_t index = Allocate(true);
    return {index, slots_[index].generation};
}

TweenManager::Core* TweenManager::Find(TweenHandle h) {
    if (h.index == 0 || h.index >= slots_.size()) return nullptr;
    Slot& s = slots_[h.index];
    if (s.generation != h.generation || !s.core->alive) return nullptr;
    if (s.core->hot) Flush(*s.core);  // the caller may read or change any of it
    return s.core;
}

const TweenManager::Core* TweenManager::Find(TweenHandle h) const {
    return const_cast<TweenManager*>(this)->Find(h);
}

bool TweenManager::Fire(TweenCallback& callback) {
    if (!callback) return true;
    // Moved out for the call, so a callback may replace itself or kill its tween; put back unless
    // it was replaced meanwhile. No copy: stepping allocates nothing.
    TweenCallback call = std::move(callback);
    callback = nullptr;
    ++depth_;
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in a tween callback: ") + e.what());
    } catch (...) {
        Log::Error("unknown exception in a tween callback");
    }
    --depth_;
    if (!callback) callback = std::move(call);
    return true;
}

TweenManager::Busy::Busy(TweenManager& manager) : manager_(manager) { ++manager_.depth_; }

TweenManager::Busy::~Busy() {
    if (--manager_.depth_ == 0 && !manager_.retired_.empty()) manager_.retired_.clear();
}

bool TweenManager::TargetDead(const Core& c) { return c.target && !c.target.Alive(); }

// --- indexes ---------------------------------------------------------------------------------

namespace {
using Core = TweenManager::Core;
using Bucket = std::vector<uint32_t>;

// A tween's place in one index: the bucket of its key (map values stay put while the map grows)
// and its place there, so leaving needs no lookup.
struct IndexPlace {
    Bucket* Core::*bucket;
    uint32_t Core::*pos;
};
constexpr IndexPlace kIdPlace{&Core::idBucket, &Core::idPos};
constexpr IndexPlace kTargetPlace{&Core::targetBucket, &Core::targetPos};

// The last tween of the bucket takes the place left; an emptied bucket leaves the map.
template <class Map, class Key, class Slots>
void LeaveBucket(Map& map, const Key& key, Core& c, IndexPlace place, Slots& slots) {
    Bucket* bucket = c.*place.bucket;
    if (!bucket) return;
    const uint32_t pos = c.*place.pos;
    const uint32_t moved = bucket->back();
    (*bucket)[pos] = moved;
    (*slots[moved].core).*place.pos = pos;
    bucket->pop_back();
    c.*place.bucket = nullptr;
    if (bucket->empty()) map.erase(key);
}

template <class Map, class Key>
void JoinBucket(Map& map, const Key& key, Core& c, IndexPlace place, uint32_t index) {
    Bucket& bucket = map[key];
    c.*place.pos = uint32_t(bucket.size());
    bucket.push_back(index);
    c.*place.bucket = &bucket;
}
}  // namespace

void TweenManager::Unindex(uint32_t index) {
    Core& c = *slots_[index].core;
    LeaveBucket(byId_, c.id, c, kIdPlace, slots_);
    LeaveBucket(byTarget_, c.target.Key(), c, kTargetPlace, slots_);
}

void TweenManager::SetId(TweenHandle h, TweenId id) {
    Core* c = Find(h);
    if (!c) return;
    LeaveBucket(byId_, c->id, *c, kIdPlace, slots_);
    c->id = std::move(id);
    if (!std::holds_alternative<std::monostate>(c->id)) JoinBucket(byId_, c->id, *c, kIdPlace, h.index);
}

void TweenManager::SetTarget(TweenHandle h, TweenTarget target) {
    Core* c = Find(h);
    if (!c) return;
    LeaveBucket(byTarget_, c->target.Key(), *c, kTargetPlace, slots_);
    c->target = target;
    if (target) JoinBucket(byTarget_, target.Key(), *c, kTargetPlace, h.index);
    if (c->begun) Pack(*c);
}

int TweenManager::CountById(const TweenId& id) const {
    auto it = byId_.find(id);
    if (it == byId_.end()) return 0;
    return int(std::count_if(it->second.begin(), it->second.end(),
                             [&](uint32_t i) { return slots_[i].core->parent == 0; }));
}

int TweenManager::CountByTarget(TweenTarget target) const {
    auto it = byTarget_.find(target.Key());
    if (it == byTarget_.end()) return 0;
    return int(std::count_if(it->second.begin(), it->second.end(),
                             [&](uint32_t i) { return slots_[i].core->parent == 0; }));
}

// --- kill ------------------------------------------------------------------------------------

void TweenManager::KillSlot(uint32_t index, bool complete, bool runCallbacks) {
    Core& c = *slots_[index].core;
    if (!c.alive) return;
    if (c.hot) Flush(c);
    if (complete) {
        const bool autoKill = c.autoKill;
        c.autoKill = false;
        Complete({index, slots_[index].generation});
        c.autoKill = autoKill;
        if (!c.alive) return;
    }
    c.alive = false;
    ++slots_[index].generation;
    Unindex(index);
    dead_.push_back(index);
    const uint32_t resets = resets_;
    for (const Item& item : c.items) {
        if (item.child) KillSlot(item.child, false, runCallbacks);
        if (resets_ != resets) return;  // another world: the rest went without callbacks
    }
    if (runCallbacks) Fire(c.onKill);
}

void TweenManager::Kill(TweenHandle h, bool complete) {
    Core* c = Find(h);
    if (!c || c->parent != 0) return;
    Busy busy(*this);
    KillSlot(h.index, complete, true);
}

int TweenManager::KillBucket(const std::vector<uint32_t>& bucket, bool complete) {
    std::vector<uint32_t> matches;  // killing edits the bucket
    for (uint32_t i : bucket) {
        if (slots_[i].core->parent == 0) matches.push_back(i);
    }
    Busy busy(*this);
    const uint32_t resets = resets_;
    int killed = 0;
    for (uint32_t i : matches) {
        if (resets_ != resets) break;  // another world: the rest went without callbacks
        if (!slots_[i].core->alive) continue;
        KillSlot(i, complete, true);
        ++killed;
    }
    return killed;
}

int TweenManager::KillById(const TweenId& id, bool complete) {
    auto it = byId_.find(id);
    return it == byId_.end() ? 0 : KillBucket(it->second, complete);
}

int TweenManager::KillByTarget(TweenTarget target, bool complete) {
    auto it = byTarget_.find(target.Key());
    return !target || it == byTarget_.end() ? 0 : KillBucket(it->second, complete);
}

int TweenManager::KillAll(bool complete) {
    std::vector<uint32_t> all;  // killing may make tweens
    all.reserve(active_.size());
    for (const Run& r : active_) all.push_back(r.index);
    Busy busy(*this);
    const uint32_t resets = resets_;
    int killed = 0;
    for (uint32_t i : all) {
        if (resets_ != resets) break;  // another world: the rest went without callbacks
        Core& c = *slots_[i].core;
        if (!c.alive || c.parent != 0) continue;
        KillSlot(i, complete, true);
        ++killed;
    }
    return killed;
}

// --- playing ---------------------------------------------------------------------------------

bool TweenManager::Begin(Core& c) {
    c.begun = true;
    if (c.plugin) {
        const float distance = c.plugin->Begin(c.relative);
        Pack(c);
        if (c.speedBased && c.parent == 0) c.duration = c.duration > 0 ? distance / c.duration : 0;
    }
    if (c.alive) Fire(c.onStart);
    return c.alive;
}

// The packed write serves only a tween whose target is the component its plugin writes.
void TweenManager::Pack(Core& c) {
    c.packed.write = nullptr;
    if (c.plugin && !c.target.object && !c.plugin->Pack(c.target.component, c.packed)) c.packed.write = nullptr;
}

void TweenManager::Render(uint32_t index, double position, int increments) {
    Core& c = *slots_[index].core;
    if (!c.begun && !Begin(c)) return;
    const double total = c.Total();
    position = std::clamp(position, 0.0, total);
    const double previous = c.position;
    c.position = position;
    c.increments = increments;
    const int doneBefore = DoneLoops(c, previous), done = DoneLoops(c, position);

    int cycle = 0;
    double local = 0;
    if (c.duration <= 0) {
        cycle = c.loops > 0 ? c.loops - 1 : 0;
        local = 1;
    } else {
        cycle = DoneLoops(c, position);
        local = position - double(cycle) * c.duration;
        if (c.loops >= 0 && cycle >= c.loops) {
            cycle = c.loops - 1;
            local = c.duration;
        }
        local *= Rate(c.duration);
    }
    const float fraction = CycleFraction(c, local, cycle);
    const int inc = increments + (c.loopType == LoopType::Incremental ? cycle : 0);

    if (c.isSequence) {
        const double time = double(c.ease == Ease::Linear ? fraction : Eased(c, fraction)) * c.duration;
        if (cycle != c.cycle) {
            if (c.loopType != LoopType::Yoyo) {
                // Finish the cycle left, then rewind the children for the new one.
                const bool forward = cycle > c.cycle;
                const double leftEnd = forward ? c.duration : 0;
                RenderChildren(c, c.childTime, leftEnd, increments + (c.loopType == LoopType::Incremental ? c.cycle : 0));
                if (!c.alive) return;
                for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
                    if (!it->child) continue;
                    Core& child = *slots_[it->child].core;
                    if (child.alive && child.begun) Render(it->child, forward ? 0 : child.Total(), inc);
                    if (!c.alive) return;
                }
                c.childTime = forward ? -1 : c.duration + 1;
            }
            c.cycle = cycle;
        }
        RenderChildren(c, c.childTime, time, inc);
        if (!c.alive) return;
    } else if (c.plugin && !TargetDead(c)) {
        c.plugin->Apply(Eased(c, fraction), float(inc), c.snapping);
        if (!c.alive) return;  // its setter killed it
    }
    c.cycle = cycle;
    Fire(c.onUpdate);
    if (!c.alive) return;
    const int steps = std::min(std::abs(done - doneBefore), kMaxStepCallbacks);
    for (int i = 0; i < steps && c.alive; ++i) Fire(c.onStepComplete);
    if (!c.alive) return;
    if (c.loops >= 0 && position >= total) {
        if (!c.complete) {
            c.complete = true;
            Fire(c.onComplete);
        }
    } else {
        c.complete = false;
    }
}

// A snapping tween's packed write goes through its function, which rounds.
TweenManager::Lane TweenManager::LaneOf(const Core& c) {
    if (!c.packed.write) return Lane::Plugin;
    if (c.snapping) return Lane::Function;
    switch (c.packed.kind) {
        case PackedKind::LocalPosition: return Lane::LocalPosition;
        case PackedKind::LocalScale: return Lane::LocalScale;
        case PackedKind::GroupAlpha: return Lane::GroupAlpha;
        case PackedKind::Function: break;
    }
    return Lane::Function;
}

[[gnu::always_inline]] inline void TweenManager::Write(Lane lane, const PackedWrite& packed,
                                                      const std::unique_ptr<TweenPlugin>& plugin,
                                                      Component* target, const ComponentId& id, float eased,
                                                      float increments, bool snapping) {
    const float amount = eased + increments;
    const float* s = packed.start;
    const float* c = packed.change;
    // Tested in turn, the commonest first: cheaper than a jump through a table.
    if (lane == Lane::LocalPosition) {
        static_cast<Transform*>(target)->SetLocalPosition(
            Vector3{s[0] + c[0] * amount, s[1] + c[1] * amount, s[2] + c[2] * amount});
    } else if (lane == Lane::LocalScale) {
        static_cast<Transform*>(target)->SetLocalScale(
            Vector3{s[0] + c[0] * amount, s[1] + c[1] * amount, s[2] + c[2] * amount});
    } else if (lane == Lane::GroupAlpha) {
        static_cast<CanvasGroup*>(target)->alpha = s[0] + c[0] * amount;
    } else if (lane == Lane::Function) {
        packed.write(*target, s, c, amount, snapping);
    } else {
        plugin->ApplyTo(target, id, eased, increments, snapping);
    }
}

// The usual move of a started tween or sequence: it stays inside the cycle it is in and reaches
// neither end, so no loop is completed; only the update callback runs (and, for a sequence, its
// children and the callbacks it passes). Renders as Render does and answers true; answers
// false, untouched, for every other move. `targetAlive` and `target` are its target just looked
// up (the component, when it is one).
//
// Both positions are tested against the cycle's bounds by products, not by the divisions Render
// makes: a cycle below 2^28 times a float duration is exact in a double, and the upper bound keeps
// a margin far above the quotient's rounding, so the cycle found is the one Render would find.
[[gnu::always_inline]] inline bool TweenManager::RenderWithinCycle(Core& c, double position, int increments,
                                                                   bool targetAlive, Component* target) {
    if (c.duration <= 0 || increments != c.increments || c.cycle >= (1 << 28)) return false;
    if (c.loops >= 0 && c.cycle >= c.loops) return false;
    const double duration = c.duration;
    const double start = double(c.cycle) * duration;
    const double end = double(c.cycle + 1) * duration * (1 - 0x1p-50);
    if (position < start || position >= end || c.position < start || c.position >= end) return false;
    const float fraction = CycleFraction(c, (position - start) * Rate(c.duration), c.cycle);
    const int inc = increments + (c.loopType == LoopType::Incremental ? c.cycle : 0);
    c.position = position;
    if (c.isSequence) {
        const double time = double(c.ease == Ease::Linear ? fraction : Eased(c, fraction)) * c.duration;
        RenderChildren(c, c.childTime, time, inc);
        if (!c.alive) return true;
    } else if (c.plugin && targetAlive) {
        const Lane lane = target ? LaneOf(c) : Lane::Plugin;
        Write(lane, c.packed, c.plugin, target, c.target.component, Eased(c, fraction), float(inc), c.snapping);
        if (!c.alive) return true;  // its setter killed it
    }
    if (c.onUpdate) Fire(c.onUpdate);
    if (c.alive) c.complete = false;
    return true;
}

void TweenManager::RenderChildren(Core& seq, double from, double to, int increments) {
    const bool forward = to >= from;
    const size_t n = seq.items.size();
    for (size_t k = 0; k < n && seq.alive; ++k) {
        Item& item = seq.items[forward ? k : n - 1 - k];
        if (!item.child) {
            const bool crossed = forward ? (from < item.time && item.time <= to) : (to < item.time && item.time <= from);
            if (crossed) Fire(item.callback);
            continue;
        }
        Core& child = *slots_[item.child].core;
        if (!child.alive) continue;
        double local = to - item.time - child.delay;  // the delay counts inside the slot
        if (!child.begun && local < 0) continue;      // not reached yet
        local = std::clamp(local, 0.0, child.Total());
        if (child.begun) {
            if (local == child.position && increments == child.increments) continue;
            Component* target = nullptr;
            const bool alive = ResolveTarget(child.target, target);
            if (RenderWithinCycle(child, local, increments, alive, target)) continue;
        }
        Render(item.child, local, increments);
    }
    seq.childTime = to;
}

void TweenManager::Advance(uint32_t index, float dt) {
    Core& c = *slots_[index].core;
    if (c.delayElapsed < c.delay) {
        c.delayElapsed += dt;
        if (c.delayElapsed < c.delay) return;
        dt = c.delayElapsed - c.delay;
    }
    if (!c.begun && !Begin(c)) return;
    Render(index, c.position + (c.backwards ? -double(dt) : double(dt)), 0);
    if (!c.alive) return;
    if (c.complete && !c.backwards) {
        c.playing = false;
        if (c.autoKill) KillSlot(index, false, true);
    } else if (c.backwards && c.position <= 0) {
        c.playing = false;
    }
}

void TweenManager::Flush(Core& c) {
    if (c.parent != 0) {  // nested: its sequence in the lane holds its state
        Core& sequence = *slots_[c.parent].core;
        if (sequence.hot) Flush(sequence);
        c.hot = false;
        return;
    }
    Run& r = active_[c.run];
    c.position = r.position;
    r.hot = false;
    c.hot = false;
    if (r.lane != Lane::Sequence) return;
    c.childTime = r.seq.childTime;
    for (uint32_t j = 0; j < r.seq.kidCount; ++j) {
        const Kid& kid = kids_[r.seq.kidBegin + j];
        if (!kid.core) continue;
        kid.core->hot = false;
        if (kid.kind == Kid::Live) kid.core->position = kid.position;
    }
}

// Takes the tween at `pos` into the short lane when its next moves can go the short way.
void TweenManager::Admit(uint32_t pos) {
    Run& r = active_[pos];
    Core& c = *slots_[r.index].core;
    if (!c.alive || c.hot || c.parent != 0 || c.isSequence || !c.plugin || c.target.object || !c.playing ||
        !c.begun || c.backwards || c.complete || c.onUpdate || c.delayElapsed < c.delay || c.increments != 0)
        return;
    double start, end;
    if (!CycleBounds(c, start, end)) return;
    Enter(r, c, start, end);
    r.snapping = c.snapping;
    r.increments = float(c.loopType == LoopType::Incremental ? c.cycle : 0);
    r.packed = c.packed;
    r.lane = LaneOf(c);
}

// What the short lane reads of the cycle the tween stands in, copied into its entry.
void TweenManager::Enter(Run& r, Core& c, double start, double end) {
    r.hot = true;
    c.hot = true;
    r.mirror = c.loopType == LoopType::Yoyo && c.cycle % 2 == 1;
    r.ease = c.ease;
    r.quad = DefaultEase(c.ease);
    r.target = c.target.component;
    r.position = c.position;
    r.start = start;
    r.end = end;
    r.rate = Rate(c.duration);
}

// Takes the sequence at `pos` into the short lane when its next moves can go the short way: it
// moves inside its cycle as a plain tween does there, and its items are stepped from kids_ as
// RenderChildren steps them, as long as none of them needs more (see StepKids).
void TweenManager::AdmitSequence(uint32_t pos) {
    Run& r = active_[pos];
    Core& c = *r.core;
    if (!c.alive || c.hot || c.parent != 0 || !c.isSequence || c.target.object || !c.playing || !c.begun ||
        c.backwards || c.complete || c.onUpdate || c.delayElapsed < c.delay || c.increments != 0)
        return;
    double start, end;
    if (!CycleBounds(c, start, end)) return;
    const int inc = c.loopType == LoopType::Incremental ? c.cycle : 0;
    // A nested tween rendered with other increments is rendered again even where it stands.
    for (const Item& item : c.items) {
        if (!item.child) continue;
        const Core& child = *slots_[item.child].core;
        if (child.alive && child.begun && child.increments != inc) return;
    }
    if (r.seq.kidCount != c.items.size()) {  // its first time here: the items never change once begun
        r.seq.kidBegin = uint32_t(kids_.size());
        r.seq.kidCount = uint32_t(c.items.size());
        kids_.resize(kids_.size() + c.items.size());
    }
    for (size_t j = 0; j < c.items.size(); ++j) {
        const Item& item = c.items[j];
        Kid& kid = kids_[r.seq.kidBegin + j];
        kid = Kid{};
        kid.time = item.time;
        if (!item.child) {
            kid.kind = Kid::Callback;
            continue;
        }
        Core& child = *slots_[item.child].core;
        if (!child.alive) continue;
        kid.core = &child;
        kid.delay = child.delay;
        child.hot = true;
        if (!child.begun) {
            kid.kind = Kid::Waiting;
            continue;
        }
        kid.kind = Kid::Live;
        kid.position = child.position;
        kid.total = child.Total();
        kid.start = 1, kid.end = 0;  // no move inside its cycle, unless it is one of those below
        kid.lane = child.target.component ? LaneOf(child) : Lane::Plugin;
        const bool inline_ = kid.lane == Lane::LocalPosition || kid.lane == Lane::LocalScale ||
                             kid.lane == Lane::GroupAlpha;  // writes that run no outside code
        double from, to;
        if (inline_ && !child.isSequence && !child.onUpdate && !child.complete && CycleBounds(child, from, to)) {
            kid.start = from, kid.end = to;
            kid.rate = Rate(child.duration);
        }
        kid.mirror = child.loopType == LoopType::Yoyo && child.cycle % 2 == 1;
        kid.quad = DefaultEase(child.ease);
        kid.snapping = child.snapping;
        kid.increments = float(inc + (child.loopType == LoopType::Incremental ? child.cycle : 0));
        kid.target = child.target.component;
        kid.packed = child.packed;
    }
    Enter(r, c, start, end);
    r.lane = Lane::Sequence;
    r.seq.duration = c.duration;
    r.seq.childTime = c.childTime;
    r.seq.linear = c.ease == Ease::Linear;
}

// A sequence's move inside its cycle from its entries, for the eased `fraction` of the cycle: the
// same renders of its nested tweens as RenderChildren's, in the same order. Answers false where an
// item needs the general way (a callback passed, a tween reaching its slot, leaving its cycle or
// losing its target, or one with no short move moving at all); the items stepped before it are
// rendered then, and the general way finds them where they stand. Runs no outside code.
bool TweenManager::StepKids(Run& r, float fraction) {
    SequenceLane& s = r.seq;
    const float eased = s.linear ? fraction : r.quad ? -fraction * (fraction - 2) : Eased(*r.core, fraction);
    const double time = double(eased) * s.duration;
    const double from = s.childTime;
    const bool forward = time >= from;
    Kid* kids = kids_.data() + s.kidBegin;
    const uint32_t n = s.kidCount;
    // The next sequence's entries usually follow: fetched now, they are in cache when it comes.
    if (s.kidBegin + n < kids_.size()) {
        __builtin_prefetch(kids + n);
        __builtin_prefetch(reinterpret_cast<const char*>(kids + n) + 64);
    }
    for (uint32_t j = 0; j < n; ++j) {
        Kid& kid = kids[forward ? j : n - 1 - j];
        if (kid.kind == Kid::Live) [[likely]] {
            const double local = std::clamp(time - kid.time - kid.delay, 0.0, kid.total);
            if (local == kid.position) continue;
            if (local < kid.start || local >= kid.end) return false;
            Component* target = ResolveComponent(kid.target);
            if (!target) return false;
            float f = float((local - kid.start) * kid.rate);  // in [0, 1) as in the step's lane
            if (kid.mirror) f = 1 - f;
            const float e = kid.quad ? -f * (f - 2) : Eased(*kid.core, f);
            Write(kid.lane, kid.packed, kid.core->plugin, target, kid.target, e, kid.increments, kid.snapping);
            kid.position = local;
        } else if (kid.kind == Kid::Waiting) {
            if (time - kid.time - kid.delay >= 0) return false;
        } else if (kid.kind == Kid::Callback) {
            const bool crossed = forward ? (from < kid.time && kid.time <= time) : (time < kid.time && kid.time <= from);
            if (crossed) return false;
        }
    }
    s.childTime = time;
    return true;
}

void TweenManager::Step(float deltaTime) {
    static_assert(sizeof(Run) == 128, "a list entry fills two cache lines");
    static_assert(sizeof(Kid) == 128, "an item's entry fills two cache lines");
    // Ends the step also when a plugin's setter throws through it: the count of calls under way
    // goes back down and the outermost step still frees the dead and the retired records.
    struct StepDepth {
        TweenManager& manager;
        explicit StepDepth(TweenManager& m) : manager(m) { ++manager.depth_; }
        StepDepth(const StepDepth&) = delete;
        StepDepth& operator=(const StepDepth&) = delete;
        ~StepDepth() {
            if (--manager.depth_ == 0) {
                manager.FreeDead();
                manager.retired_.clear();
            }
        }
    } depth(*this);
    const bool outer = depth_ == 1;  // a step run from a callback leaves the lists alone
    if (outer) coldNext_.clear();
    const size_t n = active_.size();  // tweens made during the step start next frame
    const double dt = double(deltaTime);
    // A callback (or a plugin's setter) that makes another world current ends the step: the
    // lists it walks went with the old world.
    const uint32_t resets = resets_;
    size_t cold = 0;  // the first place in cold_ not behind k
    for (size_t k = 0; k < n; ++k) {
        Component* target = nullptr;
        {
            // The short lane: the same move as RenderWithinCycle's, from this entry alone.
            Run& r = active_[k];
            if (r.hot) {
                const double next = r.position + dt;
                if (r.target) target = ResolveComponent(r.target);
                if (next >= r.start && next < r.end && (target || !r.target)) [[likely]] {
                    // No clamp: inside the bounds the fraction lies in [0, 1) (the upper bound's
                    // margin outweighs the roundings of the difference and the product).
                    float fraction = float((next - r.start) * r.rate);
                    if (r.mirror) fraction = 1 - fraction;
                    const Lane lane = r.lane;
                    if (lane != Lane::Sequence) [[likely]] {
                        r.position = next;
                        const float eased = r.quad ? -fraction * (fraction - 2) : Eased(*r.core, fraction);
                        Write(lane, r.packed, r.core->plugin, target, r.target, eased, r.increments, r.snapping);
                        // Only a setter or a packed function may run outside code, and so switch worlds.
                        if ((lane == Lane::Plugin || lane == Lane::Function) && resets_ != resets) break;
                        continue;
                    }
                    if (StepKids(r, fraction)) {
                        r.position = next;
                        continue;
                    }
                }
                Flush(*r.core);
            }
        }
        // Outside the short lane: fetch the records of the next few such tweens.
        while (cold < cold_.size() && cold_[cold] <= k) ++cold;
        const auto coldAt = [&](size_t ahead) -> const Run* {
            if (cold + ahead >= cold_.size() || cold_[cold + ahead] >= n) return nullptr;
            return &active_[cold_[cold + ahead]];
        };
        if (const Run* ahead = coldAt(kAhead)) Prefetch(ahead->core);
        if (const Run* seq = coldAt(kItemsAhead); seq && seq->child) __builtin_prefetch(seq->core->items.data());
        if (const Run* seq = coldAt(kChildAhead); seq && seq->child) Prefetch(seq->child);

        const uint32_t index = active_[k].index;
        Core& c = *active_[k].core;
        if (!c.alive || c.parent != 0) continue;
        if (!ResolveTarget(c.target, target)) {
            KillSlot(index, false, true);
            if (resets_ != resets) break;
            continue;
        }
        if (!c.playing) {
            if (outer) coldNext_.push_back(uint32_t(k));
            continue;
        }
        // A started tween past its delay usually just moves on inside its cycle.
        const double next = c.position + (c.backwards ? -dt : dt);
        if (c.begun && c.delayElapsed >= c.delay && RenderWithinCycle(c, next, 0, true, target)) {
            if (c.alive && c.backwards && c.position <= 0) c.playing = false;
        } else {
            Advance(index, deltaTime);
        }
        if (resets_ != resets) break;
        Run& r = active_[k];
        if (r.sequence) {
            r.child = c.items.empty() || !c.items.front().child ? nullptr : slots_[c.items.front().child].core;
            AdmitSequence(uint32_t(k));
        } else {
            Admit(uint32_t(k));
        }
        if (outer && !r.hot) coldNext_.push_back(uint32_t(k));
    }
    if (outer && resets_ == resets) cold_.swap(coldNext_);
}

void TweenManager::FreeDead() {
    if (dead_.empty() && !nested_) return;
    nested_ = false;
    size_t kept = 0;
    cold_.clear();
    for (const Run& r : active_) {
        Core& c = *slots_[r.index].core;
        if (!c.alive || c.parent != 0) {
            if (r.sequence) kidsDead_ += r.seq.kidCount;
            continue;
        }
        c.run = uint32_t(kept);
        if (!r.hot) cold_.push_back(uint32_t(kept));
        active_[kept++] = r;
    }
    active_.resize(kept);
    if (kidsDead_ > kids_.size() / 2) {  // the entries of the sequences left, in their order
        std::vector<Kid> live;
        live.reserve(kids_.size() - kidsDead_);
        for (Run& r : active_) {
            if (!r.sequence || r.seq.kidCount == 0) continue;
            const auto first = kids_.begin() + r.seq.kidBegin;
            r.seq.kidBegin = uint32_t(live.size());
            live.insert(live.end(), first, first + r.seq.kidCount);
        }
        kids_.swap(live);
        kidsDead_ = 0;
    }
    for (uint32_t i : dead_) {
        *slots_[i].core = Core{};
        free_.push_back(i);
    }
    dead_.clear();
}

void TweenManager::Complete(TweenHandle h) {
    Core* found = Find(h);
    if (!found || found->parent != 0) return;
    Busy busy(*this);
    Core& c = *found;
    c.delayElapsed = std::max(c.delayElapsed, c.delay);
    if (!c.begun && !Begin(c)) return;
    const double end = c.loops >= 0 ? c.Total() : double(c.cycle + 1) * c.duration;
    Render(h.index, end, 0);
    if (!c.alive) return;
    if (!c.complete) {
        c.complete = true;
        Fire(c.onComplete);
    }
    if (!c.alive) return;
    c.playing = false;
    if (c.autoKill) KillSlot(h.index, false, true);
}

void TweenManager::Goto(TweenHandle h, float position, bool andPlay) {
    Core* found = Find(h);
    if (!found || found->parent != 0 || !std::isfinite(position)) return;
    Busy busy(*this);
    Core& c = *found;
    c.delayElapsed = std::max(c.delayElapsed, c.delay);
    if (!c.begun && !Begin(c)) return;
    Render(h.index, position, 0);
    if (!c.alive) return;
    c.playing = andPlay && !c.complete;
    if (andPlay && c.complete && c.autoKill) KillSlot(h.index, false, true);
}

void TweenManager::Restart(TweenHandle h) {
    Core* found = Find(h);
    if (!found || found->parent != 0) return;
    Busy busy(*this);
    Core& c = *found;
    if (c.begun) Render(h.index, 0, 0);
    if (!c.alive) return;
    c.childTime = -1;
    c.delayElapsed = 0;
    c.complete = false;
    c.backwards = false;
    c.playing = true;
}

// --- sequences -------------------------------------------------------------------------------

bool TweenManager::Insert(TweenHandle sequence, float time, TweenHandle child, bool setsLast) {
    Core* seq = Find(sequence);
    Core* ch = Find(child);
    if (!seq || !seq->isSequence || !ch || ch == seq || !std::isfinite(time)) {
        Log::Error("sequence: nothing to insert into, or nothing to insert");
        return false;
    }
    if (seq->begun || ch->begun || ch->parent != 0 || ch->loops < 0) {
        Log::Error("sequence: a started tween, a nested one or an endless one cannot be inserted");
        return false;
    }
    for (uint32_t up = seq->parent; up; up = slots_[up].core->parent) {
        if (up == child.index) {
            Log::Error("sequence: a sequence cannot hold its own parent");
            return false;
        }
    }
    time = std::max(time, 0.0f);
    ch->parent = sequence.index;
    nested_ = true;
    ch->playing = true;
    seq->items.push_back({time, child.index, {}});
    seq->duration = std::max(seq->duration, float(time + ch->delay + ch->Total()));
    if (setsLast) seq->lastStart = time;
    return true;
}

bool TweenManager::Append(TweenHandle sequence, TweenHandle child) {
    Core* seq = Find(sequence);
    return seq && Insert(sequence, seq->duration, child, true);
}

bool TweenManager::Join(TweenHandle sequence, TweenHandle child) {
    Core* seq = Find(sequence);
    return seq && Insert(sequence, seq->lastStart, child, false);
}

bool TweenManager::AppendInterval(TweenHandle sequence, float interval) {
    Core* seq = Find(sequence);
    if (!seq || !seq->isSequence || seq->begun || !std::isfinite(interval)) return false;
    seq->lastStart = seq->duration;
    seq->duration += std::max(interval, 0.0f);
    return true;
}

bool TweenManager::InsertCallback(TweenHandle sequence, float time, TweenCallback callback) {
    Core* seq = Find(sequence);
    if (!seq || !seq->isSequence || seq->begun || !std::isfinite(time)) return false;
    time = std::max(time, 0.0f);
    seq->items.push_back({time, 0, std::move(callback)});
    seq->duration = std::max(seq->duration, time);
    return true;
}

}  // namespace Engine
