#pragma once
// The tweens of the current world: made through To and the shortcuts, stepped once per frame in
// the phase after Update with the scaled frame time (a tween made before that phase takes that
// frame's time; one made later starts in the next frame). Tweens and sequences are referred to by
// handles (slot index plus generation) that read as dead once the tween is killed, or completed
// with auto-kill; calls through a dead handle do nothing. A tween whose target is destroyed is
// killed at the next step, running only its kill callback. Tweens nested in a sequence are
// stepped by their sequence only, and the controls ignore them. Main thread only.
//
// The manager is bound to one world: when another world is current, every tween of the old one
// is dropped without callbacks and the manager starts afresh on the new one.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenPlugin.h"

namespace Engine {

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

struct TweenHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

using TweenCallback = std::function<void()>;

class TweenManager {
public:
    // The manager of the current world (made on first use).
    static TweenManager& Get();

    TweenHandle Make(std::unique_ptr<TweenPlugin> plugin, float duration);
    TweenHandle MakeSequence();

    // Kill by id, by target and all: each reaches the matching tweens through an index. Answer the
    // number of tweens killed (nested ones die with their sequence and are not counted).
    int KillById(const TweenId& id, bool complete = false);
    int KillByTarget(TweenTarget target, bool complete = false);
    int KillAll(bool complete = false);
    int CountById(const TweenId& id) const;
    int CountByTarget(TweenTarget target) const;
    // Live top-level tweens and sequences.
    size_t activeCount() const { return active_.size(); }

    // The generator shakes draw from.
    void SetRandomSeed(uint32_t seed) { random_.seed(seed); }
    std::mt19937& random() { return random_; }

    // One frame's step (run by the world's frame hook).
    void Step(float deltaTime);

    // --- per tween, through a handle (dead handles do nothing) ---
    struct Core;
    // The record, its running state up to date.
    Core* Find(TweenHandle h);
    const Core* Find(TweenHandle h) const;
    void Kill(TweenHandle h, bool complete);
    void Complete(TweenHandle h);
    void Goto(TweenHandle h, float position, bool andPlay);
    void Restart(TweenHandle h);
    void SetId(TweenHandle h, TweenId id);
    void SetTarget(TweenHandle h, TweenTarget target);
    // Sequence building; answers false when refused (logged).
    bool Insert(TweenHandle sequence, float time, TweenHandle child, bool setsLast);
    bool Append(TweenHandle sequence, TweenHandle child);
    bool Join(TweenHandle sequence, TweenHandle child);
    bool AppendInterval(TweenHandle sequence, float interval);
    bool InsertCallback(TweenHandle sequence, float time, TweenCallback callback);

    struct Item {
        float time = 0;
        uint32_t child = 0;  // slot of a nested tween, or 0 for a callback
        TweenCallback callback;
    };
    struct alignas(64) Core {
        // What every step reads, in the first two cache lines.
        bool alive = false;
        bool isSequence = false;
        bool playing = true, backwards = false, begun = false, complete = false;
        bool relative = false, speedBased = false, snapping = false, autoKill = true;
        bool hot = false;  // its running state is in its place in active_, not here (see Run)
        uint32_t parent = 0;  // the sequence it is nested in
        float duration = 0;  // one cycle (a speed when speedBased, until the tween starts)
        float delay = 0;
        float delayElapsed = 0;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::Unset;
        int cycle = 0;
        int increments = 0;  // the increments it was last rendered with (inside a sequence)
        double position = 0;  // over all loops
        std::unique_ptr<TweenPlugin> plugin;
        PackedWrite packed;  // the plugin's write without it, once started (null write: none)
        EaseParams easeParams;  // its curve points into `curve` below
        TweenTarget target;
        TweenCallback onUpdate, onStepComplete, onComplete;
        // What a kill reads, together.
        double childTime = -1;  // a sequence: where its children were last rendered in the cycle
        TweenCallback onKill;
        std::vector<Item> items;
        // places in the indexes: the bucket of its id and of its target (null when in none)
        std::vector<uint32_t>* idBucket = nullptr;
        std::vector<uint32_t>* targetBucket = nullptr;
        uint32_t idPos = 0, targetPos = 0;
        // The rest.
        TweenCallback onStart;
        std::optional<AnimationCurve> curve;
        TweenId id;
        float lastStart = 0;
        uint32_t run = 0;  // its place in active_
        double Total() const;
    };

private:
    struct Slot {
        Core* core = nullptr;  // in chunks_; reset to a fresh record when the slot is freed
        uint32_t generation = 1;
    };
    // Records live in fixed chunks: addresses stay put while tweens are made during a step, and
    // tweens made together lie together, so a step walks memory mostly in order.
    static constexpr uint32_t kChunk = 256;
    uint32_t Allocate(bool sequence);
    void Release(uint32_t index);
    void Unindex(uint32_t index);
    void KillSlot(uint32_t index, bool complete, bool runCallbacks);
    int KillBucket(const std::vector<uint32_t>& bucket, bool complete);
    bool Begin(Core& c);
    static void Pack(Core& c);
    void Render(uint32_t index, double position, int increments);
    bool RenderWithinCycle(Core& c, double position, int increments, bool targetAlive, Component* target);
    void RenderChildren(Core& seq, double from, double to, int increments);
    void Advance(uint32_t index, float dt);
    bool Fire(TweenCallback& callback);
    // Held by each call that may run outside code (callbacks, plugins' getters and setters): the
    // records of a world left meanwhile are kept until the last such call returns.
    class Busy {
    public:
        explicit Busy(TweenManager& manager);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TweenManager& manager_;
    };
    void FreeDead();
    static bool TargetDead(const Core& c);

    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<Core[]>> chunks_;
    std::vector<uint32_t> free_;
    // A top-level tween in the step's order. A tween or sequence moving inside its cycle (started,
    // past its delay, playing forward, no update callback, not complete) keeps what each step
    // needs here, so the step reads neither its record nor its flags: `hot`, with the record's
    // position not kept up to date (a sequence's items likewise, in kids_). Anything else (a call
    // through its handle or a nested tween's, a kill, a dead target, the cycle's end) first puts
    // the state back into the records.
    // How the short lane writes a tween's value: through its plugin, through the packed write's
    // function, or one of the commonest packed writes made inline.
    // A sequence in the lane steps its nested tweens from its own entries (Kid) instead.
    enum class Lane : uint8_t { Plugin, Function, LocalPosition, LocalScale, GroupAlpha, Sequence };
    static Lane LaneOf(const Core& c);
    // Writes the value for `eased` (plus the loops' increments) the lane's way; the plugin is read
    // only when the lane is its own.
    static void Write(Lane lane, const PackedWrite& packed,
                      const std::unique_ptr<TweenPlugin>& plugin, Component* target, const ComponentId& id,
                      float eased, float increments, bool snapping);
    struct SequenceLane {
        double duration;
        double childTime;  // as Core::childTime
        uint32_t kidBegin, kidCount;  // its items' entries in kids_ (none yet: a count of 0)
        bool linear;  // the ease of most sequences, worked out inline
    };
    struct alignas(64) Run {
        // What every step reads, in the first cache line.
        uint32_t index = 0;
        bool hot = false;
        bool mirror = false;  // an odd yoyo cycle: the fraction runs back
        bool snapping = false;
        bool sequence = false;
        Ease ease = Ease::Unset;
        bool quad = false;  // the default ease, worked out inline
        Lane lane = Lane::Plugin;
        float increments = 0;
        ComponentId target;  // none when the tween has no target (a tween of an object stays out)
        Core* core = nullptr;  // its record (records never move)
        double position = 0, start = 0, end = 0;  // the cycle's bounds as in RenderWithinCycle
        double rate = 0;  // 1 / the duration, as every render of a fraction multiplies by it
        // The second: the plugin's write, when it can be made from here (else the plugin is called);
        // for a sequence, what its step needs of the record and where its nested entries are.
        union {
            PackedWrite packed{};
            SequenceLane seq;
        };
        // A sequence's first nested record, as last seen: what the step fetches ahead for it.
        const Core* child = nullptr;
    };
    // One item of a sequence in the short lane, in item order. A nested tween that has begun keeps
    // here what its moves inside its cycle need (Live), or only what tells that it does not move
    // (its bounds empty: any move goes the general way); one not begun waits for its slot; a dead
    // one is passed over; a callback's time tells when the sequence must go the general way to run
    // it. The nested records are `hot` meanwhile: a call through their handles flushes the
    // sequence.
    struct alignas(64) Kid {
        enum Kind : uint8_t { Skip, Callback, Waiting, Live };
        Kind kind = Skip;
        bool mirror = false, quad = false, snapping = false;
        Lane lane = Lane::Plugin;
        float time = 0, delay = 0;  // the item's time and the nested tween's delay
        float increments = 0;
        ComponentId target;
        Core* core = nullptr;
        double position = 0, start = 0, end = 0, rate = 0, total = 0;
        PackedWrite packed;
    };
    void Admit(uint32_t pos);
    static void Enter(Run& r, Core& c, double start, double end);
    void AdmitSequence(uint32_t pos);
    bool StepKids(Run& r, float fraction);
    void Flush(Core& c);
    std::vector<Run> active_;  // top-level live tweens in the order made
    std::vector<Kid> kids_;  // the items of sequences in the lane, each sequence's together
    size_t kidsDead_ = 0;  // entries of kids_ whose sequence died
    // The places in active_ of the tweens outside the short lane after the last step, in order
    // (and those of the step under way): the step fetches their records ahead from this list
    // alone, the short lane's entries being read in order. Only a hint: a place may be stale.
    std::vector<uint32_t> cold_, coldNext_;
    std::unordered_map<TweenId, std::vector<uint32_t>, TweenIdHash> byId_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> byTarget_;
    std::vector<uint32_t> dead_;
    bool nested_ = false;  // a tween of active_ was put into a sequence since the last step
    std::mt19937 random_{5489u};
    int depth_ = 0;  // calls under way that may run outside code (the step, callbacks, Busy)
    uint32_t resets_ = 0;  // counts switches of world, so a call under way sees one
    std::vector<std::unique_ptr<Core[]>> retired_;  // records of a world left during a call
    uint32_t world_ = 0;
    std::vector<uint32_t> hooked_;  // worlds given the step hook
};

}  // namespace Engine
