/*
 * Keeps the objects and components of one world and drives them through the frame. Both live in
 * slot tables, and an id carries slot index, generation and world serial, so the id of something
 * freed resolves to null. Changes of activity, enabled state and destruction meet in
 * SyncBehaviour, which decides on Awake, OnEnable and OnDisable. User callbacks may destroy nearly
 * anything, so loops that call them collect ids first and look each one up again. Destroyed memory
 * waits in dead lists until neither a callback nor a frame is running. Tick runs the phases in a
 * fixed order, with the deferred destroys near its end.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace Engine {

namespace {
World* currentWorld = nullptr;
// The serial is part of each id, so an id kept from an earlier world fails in Get even when its
// index and generation happen to match a slot here.
std::atomic<uint32_t> lastWorldSerial{0};

// Counts the nesting of user callbacks, so memory is freed only when none can be running.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
}  // namespace

// Which of the per-frame hooks a behaviour's type overrides, so the frame skips the empty base
// hooks without a call. With GCC the bound member function gives the address that would be
// called; elsewhere every hook counts as overridden.
struct HookProbe final : MonoBehaviour {};

uint8_t World::OverriddenHooks(MonoBehaviour* b) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    static HookProbe probe;
    using Fn = void (*)(MonoBehaviour*);
    // Compares the function that the hook resolves to for b with the one it resolves to for a
    // behaviour that overrides nothing. Equal addresses mean the empty base hook, and its bit
    // stays clear.
    auto differs = [&](void (MonoBehaviour::*hook)()) {
        return reinterpret_cast<Fn>(b->*hook) !=
               reinterpret_cast<Fn>(static_cast<MonoBehaviour&>(probe).*hook);
    };
    uint8_t hooks = 0;
    if (differs(&MonoBehaviour::FixedUpdate)) hooks |= kFixedUpdateHook;
    if (differs(&MonoBehaviour::Update)) hooks |= kUpdateHook;
    if (differs(&MonoBehaviour::LateUpdate)) hooks |= kLateUpdateHook;
    if (differs(&MonoBehaviour::OnGUI)) hooks |= kOnGUIHook;
    return hooks;
#pragma GCC diagnostic pop
#else
    (void)b;
    // Setting every bit costs a call of an empty hook per behaviour and phase but changes nothing
    // else, because the mask only lets RunBehaviours skip calls.
    return kFixedUpdateHook | kUpdateHook | kLateUpdateHook | kOnGUIHook;
#endif
}

// --- lookups used by handles and the static facades ------------------------------------------

GameObject* ResolveObject(ObjectId id) { return currentWorld ? currentWorld->Get(id) : nullptr; }
Component* ResolveComponent(ComponentId id) { return currentWorld ? currentWorld->Get(id) : nullptr; }
ObjectId IdOf(const GameObject* object) { return object ? object->id() : ObjectId{}; }
ComponentId IdOf(const Component* component) { return component ? component->id() : ComponentId{}; }

const std::vector<GameObject*>& RootObjectsOfCurrentWorld() {
    // The function returns a reference, so the case without a world needs a vector that outlives
    // the call.
    static const std::vector<GameObject*> none;
    return currentWorld ? currentWorld->rootObjects() : none;
}

Component* InstantiateComponentTree(const Component* original, Transform* parent) {
    return currentWorld ? currentWorld->InstantiateComponentTree(original, parent) : nullptr;
}

void Tick(float deltaTime) {
    if (!currentWorld) {
        Log::Error("Tick: no world");
        return;
    }
    currentWorld->Tick(deltaTime);
}

// --- life of the world ---------------------------------------------------------------------

World::World(WorldSettings settings) : settings_(std::move(settings)), serial_(++lastWorldSerial) {
    // A step of zero or less is replaced by 0.02 s, so the fixed loop in Tick starts out with a
    // positive step.
    time_.fixedDeltaTime = settings_.fixedDeltaTime > 0 ? settings_.fixedDeltaTime : 0.02f;
    platform_.application = ResolveApplicationSettings(settings_.application);
    platform_.device = settings_.device ? *settings_.device : DeviceInfo::FromHost();
    platform_.utcNow = settings_.utcNow;
    platform_.zoneOffsetSeconds = settings_.zoneOffsetSeconds;
    // A nonzero seed makes the random sequence repeatable; 0 asks the host for a seed.
    platform_.random.seed(settings_.randomSeed != 0 ? settings_.randomSeed : std::random_device{}());
    objectSlots_.emplace_back();     // slot 0 is the null handle
    componentSlots_.emplace_back();  // slot 0 is the null handle
    // Worlds nest like a stack: the new one becomes current and its destructor puts the previous
    // one back. They must therefore end in the reverse order of their creation, or currentWorld
    // would come to name a world that is gone.
    previous_ = currentWorld;
    currentWorld = this;
}

// The world stays current until the last line, so handles and static facades still resolve inside
// the OnDestroy calls made here. Routines, invokes and timed tasks go first, so none of them
// outlives the objects it works on.
World::~World() {
    tearingDown_ = true;
    routines_.Clear();
    invokes_.Clear();
    timedTasks_.Clear();
    // OnDestroy may create or destroy further objects: repeat until nothing is left.
    for (int pass = 0; pass < 64 && !roots_.empty(); ++pass) {
        // The ids are copied because DestroyObjectNow takes roots out of roots_ while this loop
        // runs.
        std::vector<ObjectId> ids;
        for (GameObject* root : roots_) ids.push_back(root->id());
        for (ObjectId id : ids) DestroyObjectNow(Get(id));
        routines_.Clear();
    }
    if (!roots_.empty())
        Log::Error("world teardown: objects kept re-creating themselves; freed without callbacks");
    for (auto& slot : objectSlots_) {
        if (slot.object) deadObjects_.push_back(std::move(slot.object));
    }
    roots_.clear();
    behaviours_.clear();
    // Both are forced to idle because FreeGraveyard returns without freeing while either of them
    // reports running code.
    callbackDepth_ = 0;
    inFrame_ = false;
    FreeGraveyard();
    currentWorld = previous_;
}

World* World::Current() { return currentWorld; }

// Runs user code behind a barrier: an exception is logged and goes no further, so one failing
// callback does not stop the pass that made the call. The guard sits outside the try block, so the
// depth is still raised in the handlers, and the target's name can be read there even when the
// callback destroyed the target.
template <class F>
void World::Invoke(Component* target, const char* what, F&& f) {
    DepthGuard guard(callbackDepth_);
    try {
        f();
    } catch (const std::exception& e) {
        const GameObject* go = target ? target->gameObject() : nullptr;
        Log::Error(std::string("exception in ") + what + " of \"" + (go ? go->name() : std::string("?")) +
                   "\": " + e.what());
    } catch (...) {
        Log::Error(std::string("unknown exception in ") + what);
    }
}

// --- objects and components ----------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    NoteHierarchyChanged();
    if (parent && (!parent->gameObject() || parent->gameObject()->world_ != this)) parent = nullptr;
    auto owner = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owner.get();
    go->world_ = this;
    uint32_t index;
    if (!freeObjectSlots_.empty()) {
        index = freeObjectSlots_.back();  // the slot freed most recently
        freeObjectSlots_.pop_back();
    } else {
        index = uint32_t(objectSlots_.size());
        objectSlots_.emplace_back();
    }
    objectSlots_[index].object = std::move(owner);
    // The id takes the slot's present generation, which FreeObject raises. If slot 5 was freed at
    // generation 3, its next object gets generation 4, and ids holding 5 and 3 resolve to null.
    go->id_ = ObjectId{index, objectSlots_[index].generation, serial_};
    ++liveObjects_;
    go->scene_ = activeScene_;
    if (!transform) transform = std::make_unique<Transform>();
    go->transform_ = transform.get();
    // Attached before anything else, the transform is entry 0 of components_; CloneTree relies on
    // that when it copies components from entry 1 on.
    Attach(go, std::move(transform));
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        // A child starts with its parent's scene and activity, so an object made under an inactive
        // parent does not wake its behaviours until the parent is switched on.
        go->scene_ = parent->gameObject()->scene_;
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        roots_.push_back(go);
        go->activeInHierarchy_ = true;
    }
    return go;
}

// Null for the null handle, for an id of another world, and for a slot that has been freed or
// reused since the id was made.
GameObject* World::Get(ObjectId id) const {
    if (id.index == 0 || id.world != serial_ || id.index >= objectSlots_.size()) return nullptr;
    const ObjectSlot& slot = objectSlots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* World::Get(ComponentId id) const {
    if (id.index == 0 || id.world != serial_ || id.index >= componentSlots_.size()) return nullptr;
    const ComponentSlot& slot = componentSlots_[id.index];
    return slot.generation == id.generation ? slot.component : nullptr;
}

// Gives the component a slot and an id and hands its ownership to the object; the slot keeps only
// a bare pointer. It runs no callbacks, so CloneTree can build a whole tree before anything in it
// wakes.
Component* World::Attach(GameObject* object, std::unique_ptr<Component> component) {
    Component* c = component.get();
    uint32_t index;
    if (!freeComponentSlots_.empty()) {
        index = freeComponentSlots_.back();
        freeComponentSlots_.pop_back();
    } else {
        index = uint32_t(componentSlots_.size());
        componentSlots_.emplace_back();
    }
    componentSlots_[index].component = c;
    c->id_ = ComponentId{index, componentSlots_[index].generation, serial_};
    c->gameObject_ = object;
    ++liveComponents_;
    object->components_.push_back(std::move(component));
    return c;
}

Component* World::AddComponentTo(GameObject* object, std::unique_ptr<Component> component) {
    if (!object || object->destroying_ || !Get(object->id_)) {
        Log::Error("AddComponent: the object is destroyed");
        return nullptr;
    }
    Component* c = Attach(object, std::move(component));
    // Awake and OnEnable may run before the caller gets the pointer. If they destroy the
    // component, its memory stays in a dead list until a later FreeGraveyard, so the returned
    // pointer is not yet freed at this point.
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) SyncBehaviour(mb);
    return c;
}

// Brings a behaviour's callbacks in line with its state: Awake once its object is active, then
// OnEnable or OnDisable as "enabled on an active object" changes. Callbacks may change the state
// again; each change makes its own call here, so the last state wins without double calls.
void World::SyncBehaviour(MonoBehaviour* b) {
    GameObject* go = b->gameObject_;
    if (!go) return;
    const ComponentId id = b->id_;
    if (!b->awoken_) {
        // A behaviour on an inactive object stays asleep. If it is destroyed in that state it gets
        // no OnDestroy either, since the destroy paths test awoken_.
        if (!go->activeInHierarchy_ || go->destroying_ || b->destroying_) return;
        // Set before the call, so a nested sync, such as Awake switching its own object off and
        // on, cannot run Awake twice.
        b->awoken_ = true;
        b->listIndex_ = int64_t(behaviours_.size());
        behaviours_.push_back({b, OverriddenHooks(b), false});
        Invoke(b, "Awake", [&] { b->Awake(); });
        // Awake may have destroyed the behaviour, after which its id no longer resolves and
        // nothing more may be called on it.
        if (Get(id) != b) return;
    }
    const bool want = b->enabled_ && go->activeInHierarchy_ && !b->destroying_ && !go->destroying_;
    if (want && !b->activeEnabled_) {
        // The flag changes before the callback. If OnEnable disables its own behaviour, the nested
        // call then finds the flag set, runs OnDisable and clears it, so the two calls stay
        // paired.
        b->activeEnabled_ = true;
        SetUpdatable(b, b->started_);
        // Until Start has run, the behaviour is queued and not updatable. Switching it off and on
        // before then queues it twice; RunStarts skips the second entry by started_.
        if (!b->started_) pendingStart_.push_back(id);
        Invoke(b, "OnEnable", [&] { b->OnEnable(); });
    } else if (!want && b->activeEnabled_) {
        b->activeEnabled_ = false;
        SetUpdatable(b, false);
        Invoke(b, "OnDisable", [&] { b->OnDisable(); });
    }
}

void World::SetEnabled(Behaviour* behaviour, bool enabled) {
    if (behaviour->enabled_ == enabled) return;
    behaviour->enabled_ = enabled;
    if (auto* mb = dynamic_cast<MonoBehaviour*>(behaviour)) SyncBehaviour(mb);
}

void World::SetActive(GameObject* object, bool active) {
    if (object->activeSelf_ == active) return;
    object->activeSelf_ = active;
    RefreshActivity(object);
}

// Recomputes activity below `top` and runs the callbacks of every behaviour whose object changed.
void World::RefreshActivity(GameObject* top) {
    std::vector<ObjectId> changed;
    struct Walker {
        std::vector<ObjectId>& changed;
        void Walk(GameObject* go, bool parentActive) {
            // An object is active when it and all its ancestors are switched on. When a parent
            // goes off, a child that is itself on changes from true to false and is listed; a
            // child that was off stays false and gets no callback.
            const bool active = parentActive && go->activeSelf_;
            if (active != go->activeInHierarchy_) {
                go->activeInHierarchy_ = active;
                changed.push_back(go->id_);
            }
            for (Transform* child : go->transform_->children_) Walk(child->gameObject_, active);
        }
    } walker{changed};
    const Transform* parent = top->transform_->parent_;
    walker.Walk(top, parent ? parent->gameObject_->activeInHierarchy_ : true);
    if (changed.empty()) return;

    // The behaviours are listed before any callback runs, because a callback may add or remove
    // components and so disturb the lists being read.
    std::vector<ComponentId> behaviours;
    for (ObjectId id : changed) {
        GameObject* go = Get(id);
        if (!go) continue;
        for (const auto& c : go->components_) {
            if (dynamic_cast<MonoBehaviour*>(c.get())) behaviours.push_back(c->id_);
        }
    }
    for (ComponentId id : behaviours) {
        // The cast needs no check, since only ids of MonoBehaviours were collected. Get gives null
        // for one that an earlier callback destroyed.
        if (auto* b = static_cast<MonoBehaviour*>(Get(id))) {
            SyncBehaviour(b);
            // Routines stop with their object's activity.
            if (!b->gameObject_->activeInHierarchy_) routines_.StopAll(id);
        }
    }
}

Coroutine World::StartRoutine(MonoBehaviour* owner, Routine routine) {
    if (!owner->gameObject_ || !owner->gameObject_->activeInHierarchy_ || owner->isDestroyed() ||
        owner->gameObject_->isDestroyed()) {
        Log::Error("StartCoroutine: \"" + (owner->gameObject_ ? owner->gameObject_->name() : std::string()) +
                   "\" is inactive or destroyed; the routine is not started");
        return {};
    }
    // The first step runs now and may destroy its owner, even immediately: the memory is kept
    // until the step has returned.
    Coroutine started;
    {
        DepthGuard guard(callbackDepth_);
        started = routines_.Start(std::move(routine), owner->id_);
    }
    // Inside a frame or another callback this frees nothing, and the memory waits for a later call
    // once both have ended.
    FreeGraveyard();
    return started;
}

// Moves a transform between child lists or the root list, restores the world pose if asked, then
// runs the callbacks. The links and the pose are complete before any user code can see them.
void World::Reparent(Transform* child, Transform* parent, bool worldPositionStays) {
    if (parent == child->parent_) return;
    NoteHierarchyChanged();
    if (parent && (parent == child || parent->IsChildOf(child))) {
        Log::Error("SetParent: \"" + child->gameObject_->name() + "\" cannot be parented under itself");
        return;
    }
    if (parent && parent->gameObject_->world_ != this) return;
    // The world pose must be read while the old ancestors are still linked; after the move the
    // same calls would answer for the new parent.
    const Vector3 position = child->position();
    const Quaternion rotation = child->rotation();
    const Vector3 scale = child->lossyScale();
    GameObject* go = child->gameObject_;
    Transform* oldParent = child->parent_;
    const GameObject* oldRoot = child->root()->gameObject_;
    // Persistence and scene are looked up on the old root. When the child becomes a root itself it
    // takes both over, so a piece detached from a persistent tree still survives a scene load.
    const bool persistent = oldRoot->persistent_;
    const int scene = oldRoot->scene_;
    if (child->parent_) {
        auto& siblings = child->parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), child));
    } else {
        roots_.erase(std::find(roots_.begin(), roots_.end(), go));
    }
    child->parent_ = parent;
    if (parent) {
        parent->children_.push_back(child);
        go->scene_ = parent->root()->gameObject_->scene_;
    } else {
        roots_.push_back(go);
        go->persistent_ = persistent;
        go->scene_ = scene;
    }
    if (worldPositionStays) {
        // The setters convert to local values through parent_, so they must run after the new link
        // is made.
        child->SetPosition(position);
        child->SetRotation(rotation);
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        // The local scale is the old world scale divided by the new parent's: world scale 2 under
        // a parent of scale 4 gives 0.5.
        child->localScale_ = Vector3::InverseScale(scale, parentScale);
    }
    // Ids are taken first because the callbacks run by RefreshActivity may destroy the moved
    // object or its old parent; the lookups after it then skip the notification.
    const ObjectId childId = go->id_;
    const ObjectId oldParentId = oldParent ? oldParent->gameObject_->id_ : ObjectId{};
    RefreshActivity(go);
    if (GameObject* moved = Get(childId))
        NotifyTransform(moved, true, &MonoBehaviour::OnTransformParentChanged);
    if (GameObject* old = Get(oldParentId))
        NotifyTransform(old, false, &MonoBehaviour::OnTransformChildrenChanged);
    if (parent) NotifyTransform(parent->gameObject_, false, &MonoBehaviour::OnTransformChildrenChanged);
}

// Calls the hook on the enabled behaviours of one object, or of its whole subtree. State is tested
// once when collecting and again before each call, since an earlier hook may have disabled or
// destroyed a later receiver.
void World::NotifyTransform(GameObject* object, bool subtree, void (MonoBehaviour::*hook)()) {
    std::vector<ComponentId> ids;
    struct Collect {
        std::vector<ComponentId>& ids;
        bool subtree;
        void Walk(const GameObject* go) {
            for (const auto& c : go->components_) {
                if (auto* b = dynamic_cast<MonoBehaviour*>(c.get()); b && b->activeEnabled_)
                    ids.push_back(b->id_);
            }
            if (!subtree) return;
            for (const Transform* child : go->transform_->children_) Walk(child->gameObject_);
        }
    } collect{ids, subtree};
    collect.Walk(object);
    for (ComponentId id : ids) {
        auto* b = static_cast<MonoBehaviour*>(Get(id));
        if (b && b->activeEnabled_) Invoke(b, "a transform notification", [&] { (b->*hook)(); });
    }
}

// Searches active objects depth first, root by root, and returns the first match. Without a
// leading '/' the path may begin at any depth; with one, its first name must be a root.
GameObject* World::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const bool anchored = path.front() == '/';
    if (anchored) path.remove_prefix(1);
    std::vector<std::string_view> names;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        names.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    auto matches = [&](const GameObject* go) {
        const Transform* t = go->transform_;
        // Compares from the last name upward through the parents. For "b/c" the object must be
        // named c and its parent b; for "/b/c" the walk must also have run out of parents after b.
        for (size_t i = names.size(); i-- > 0;) {
            if (!t || t->gameObject_->name_ != names[i]) return false;
            t = t->parent_;
        }
        return !anchored || t == nullptr;
    };
    struct Search {
        const decltype(matches)& match;
        const GameObject* Walk(const GameObject* go) const {
            // An inactive object has no active descendants, so its whole subtree can be skipped.
            if (!go->activeInHierarchy_ || go->destroying_) return nullptr;
            if (match(go)) return go;
            for (const Transform* child : go->transform_->children_) {
                if (const GameObject* found = Walk(child->gameObject_)) return found;
            }
            return nullptr;
        }
    } search{matches};
    for (const GameObject* root : roots_) {
        if (const GameObject* found = search.Walk(root)) return const_cast<GameObject*>(found);
    }
    return nullptr;
}

// --- instantiate ---------------------------------------------------------------------------

GameObject* World::CloneTree(const GameObject* source, Transform* parent, bool top,
                             std::vector<std::pair<const Component*, ComponentId>>* map) {
    // The transform is copied by its own clone hook (a rect transform keeps its kind).
    std::unique_ptr<Component> transformCopy = source->transform_->Clone();
    std::unique_ptr<Transform> transform(dynamic_cast<Transform*>(transformCopy.get()));
    if (transform) {
        // Ownership passes to transform only when the cast succeeded. Without the release two
        // unique_ptrs would delete the same object.
        transformCopy.release();
    } else {
        transform = std::make_unique<Transform>(*source->transform_);
    }
    GameObject* copy =
        CreateObject(top ? source->name_ + "(Clone)" : source->name_, parent, std::move(transform));
    copy->activeSelf_ = source->activeSelf_;
    copy->activeInHierarchy_ = false;  // woken by the caller once the whole tree exists
    copy->layer_ = source->layer_;
    copy->tag_ = source->tag_;
    // Records which copy belongs to which original, so InstantiateComponentTree can find the
    // counterpart of the component it was given. Ids are stored because waking the copy may
    // destroy it.
    if (map) map->emplace_back(source->transform_, copy->transform_->id_);
    for (size_t i = 1; i < source->components_.size(); ++i) {
        const Component* original = source->components_[i].get();
        // Components already being destroyed are left out, as are those whose Clone returns null.
        if (original->destroying_) continue;
        std::unique_ptr<Component> clone = original->Clone();
        if (!clone) continue;
        Component* attached = Attach(copy, std::move(clone));
        if (map) map->emplace_back(original, attached->id_);
    }
    for (const Transform* child : source->transform_->children_) {
        if (child->gameObject_->destroying_) continue;
        CloneTree(child->gameObject_, copy->transform_, false, map);
    }
    return copy;
}

GameObject* World::CloneAndWake(const GameObject* source, Transform* parent,
                                std::vector<std::pair<const Component*, ComponentId>>* map) {
    if (source->world_ != this || source->destroying_ || !Get(source->id_)) {
        Log::Error("Instantiate: the original is destroyed");
        return nullptr;
    }
    GameObject* copy = nullptr;
    {
        // Puts the outer value back on each way out, an exception included, so an instantiation
        // started within another one leaves the outer copyingRoot_ as it was.
        struct Scope {
            const Transform*& root;
            const Transform* outer;
            ~Scope() { root = outer; }
        } scope{copyingRoot_, std::exchange(copyingRoot_, source->transform_)};
        copy = CloneTree(source, parent, true, map);
    }
    // The copy was built inactive; one activity refresh wakes it as a new subtree.
    struct Reset {
        static void Walk(GameObject* go) {
            go->activeInHierarchy_ = false;
            for (Transform* child : go->transform_->children_) Walk(child->gameObject_);
        }
    };
    // RefreshActivity wakes only objects whose flag changes, so every flag in the copy has to
    // start as false.
    Reset::Walk(copy);
    RefreshActivity(copy);
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent) {
    return original ? CloneAndWake(original, parent, nullptr) : nullptr;
}

Component* World::InstantiateComponentTree(const Component* original, Transform* parent) {
    if (!original || !original->gameObject_) return nullptr;
    std::vector<std::pair<const Component*, ComponentId>> map;
    if (!CloneAndWake(original->gameObject_, parent, &map)) return nullptr;
    for (const auto& [from, to] : map) {
        if (from == original) return Get(to);  // null when woken and destroyed meanwhile
    }
    return nullptr;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->world_ != this) return;
    // The flag is set on the root because RunSceneLoad tests roots only; marking a child therefore
    // keeps its whole tree.
    object->transform_->root()->gameObject_->persistent_ = true;
}

// --- destroy -------------------------------------------------------------------------------

void World::Destroy(GameObject* object) {
    if (!object || object->world_ != this || object->destroyPending_ || object->destroying_) return;
    // The flag keeps a second request from queuing the object twice. The queue is worked off near
    // the end of a Tick, so the object stays usable until then.
    object->destroyPending_ = true;
    pendingDestroys_.push_back({true, object->id_.index, object->id_.generation});
}

void World::Destroy(Component* component) {
    if (!component || !component->gameObject_ || component->destroyPending_ || component->destroying_) return;
    if (component == component->gameObject_->transform_) {
        Log::Error("Destroy: the Transform of \"" + component->gameObject_->name() +
                   "\" cannot be destroyed apart from its object");
        return;
    }
    component->destroyPending_ = true;
    pendingDestroys_.push_back({false, component->id_.index, component->id_.generation});
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->world_ != this) return;
    DestroyObjectNow(object);
    FreeGraveyard();
}

void World::DestroyImmediate(Component* component) {
    if (!component || !component->gameObject_) return;
    if (component == component->gameObject_->transform_) {
        Log::Error("DestroyImmediate: the Transform of \"" + component->gameObject_->name() +
                   "\" cannot be destroyed apart from its object");
        return;
    }
    DestroyComponentNow(component);
    FreeGraveyard();
}

// Runs OnDisable and OnDestroy over the subtree, parents before children, while it is still linked
// and its ids still resolve. Only afterwards is it unlinked and freed. A nested call for the same
// object returns at once because destroying_ is set.
void World::DestroyObjectNow(GameObject* object) {
    if (!object || object->destroying_ || !Get(object->id_)) return;
    NoteHierarchyChanged();
    const ObjectId rootId = object->id_;
    // Mark the subtree, then run its callbacks; objects added under it meanwhile get the same.
    std::vector<ObjectId> tree;
    struct Marker {
        std::vector<ObjectId>& tree;
        void Walk(GameObject* go) {
            if (!go->destroying_) {
                go->destroying_ = true;
                tree.push_back(go->id_);
            }
            // Children are visited even below an object already marked, which is how later walks
            // find those added by callbacks.
            for (Transform* child : go->transform_->children_) Walk(child->gameObject_);
        }
    } marker{tree};
    marker.Walk(object);
    // Handles the tree in rounds. With 3 objects the first round covers 0 to 2; if an OnDestroy
    // adds a child, the walk appends it and the next round handles just entry 3. The loop ends
    // when a walk finds nothing new.
    for (size_t done = 0; done < tree.size();) {
        const size_t end = tree.size();
        for (; done < end; ++done) {
            GameObject* go = Get(tree[done]);
            if (!go) continue;
            std::vector<ComponentId> ids;
            for (const auto& c : go->components_) ids.push_back(c->id_);
            for (ComponentId id : ids) {
                auto* b = dynamic_cast<MonoBehaviour*>(Get(id));
                if (!b || b->destroying_) continue;
                // Set before SyncBehaviour, which then can neither wake nor enable the behaviour,
                // only run the OnDisable it still owes.
                b->destroying_ = true;
                routines_.StopAll(id);
                SyncBehaviour(b);  // OnDisable when it was enabled
                if (b->awoken_) Invoke(b, "OnDestroy", [&] { b->OnDestroy(); });
            }
        }
        if (GameObject* root = Get(rootId)) marker.Walk(root);
    }
    GameObject* root = Get(rootId);
    if (!root) return;
    // Unlink the subtree from the hierarchy, then free every object in it.
    Transform* t = root->transform_;
    // Only the top is unlinked; the links inside the subtree can stay, as its objects are freed
    // together.
    if (t->parent_) {
        auto& siblings = t->parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), t));
        t->parent_ = nullptr;
    } else {
        roots_.erase(std::find(roots_.begin(), roots_.end(), root));
    }
    for (ObjectId id : tree) {
        if (GameObject* go = Get(id)) FreeObject(go);
    }
}

void World::FreeObject(GameObject* go) {
    for (auto& c : go->components_) FreeComponentSlot(c.get());
    ObjectSlot& slot = objectSlots_[go->id_.index];
    // Raising the generation makes all ids handed out for this object stale. The object itself
    // moves to the dead list, since a callback further up the stack may still be running in it.
    ++slot.generation;
    deadObjects_.push_back(std::move(slot.object));
    freeObjectSlots_.push_back(go->id_.index);
    --liveObjects_;
}

void World::FreeComponentSlot(Component* c) {
    if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
        SetUpdatable(b, false);
        if (b->listIndex_ >= 0 && size_t(b->listIndex_) < behaviours_.size() &&
            behaviours_[size_t(b->listIndex_)].behaviour == b) {
            // The entry is blanked, not erased. RunBehaviours may be walking the list by index,
            // and erasing would also shift the places stored in other behaviours' listIndex_.
            // CompactBehaviours closes the gap later.
            behaviours_[size_t(b->listIndex_)] = {};
            behavioursHaveGaps_ = true;
        }
        b->listIndex_ = -1;
        routines_.StopAll(c->id_);
    }
    c->destroying_ = true;
    ComponentSlot& slot = componentSlots_[c->id_.index];
    ++slot.generation;
    slot.component = nullptr;
    freeComponentSlots_.push_back(c->id_.index);
    --liveComponents_;
}

void World::DestroyComponentNow(Component* component) {
    if (!component || component->destroying_ || !Get(component->id_)) return;
    const ComponentId id = component->id_;
    // Marked before the callbacks, so an OnDestroy that destroys its own component again returns
    // at the check above.
    component->destroying_ = true;
    if (auto* b = dynamic_cast<MonoBehaviour*>(component)) {
        routines_.StopAll(id);
        SyncBehaviour(b);
        if (b->awoken_) Invoke(b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    if (Get(id) != component) return;  // freed with its object meanwhile
    GameObject* go = component->gameObject_;
    FreeComponentSlot(component);
    auto it = std::find_if(go->components_.begin(), go->components_.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it != go->components_.end()) {
        // Ownership moves to the dead list before the entry is erased; erasing it directly would
        // delete a component whose code may still be on the stack.
        deadComponents_.push_back(std::move(*it));
        go->components_.erase(it);
    }
}

void World::RunPendingDestroys() {
    // Destroys asked by OnDestroy during this pass run in it too.
    for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
        // Copied because OnDestroy may append to the queue and move its storage.
        const PendingDestroy d = pendingDestroys_[i];
        if (d.isObject) {
            DestroyObjectNow(Get(ObjectId{d.index, d.generation, serial_}));
        } else {
            DestroyComponentNow(Get(ComponentId{d.index, d.generation, serial_}));
        }
    }
    pendingDestroys_.clear();
}

void World::FreeGraveyard() {
    if (callbackDepth_ > 0 || inFrame_) return;
    // Destructors run with no world state pointing at them any more.
    auto objects = std::move(deadObjects_);
    // Both lists are moved into locals first, so a destructor that leads back here finds them
    // empty and cannot free an entry twice.
    auto components = std::move(deadComponents_);
    deadObjects_.clear();
    deadComponents_.clear();
    components.clear();
    objects.clear();
}

// --- the frame -----------------------------------------------------------------------------

void World::RunStarts() {
    // The size is read anew in each round, so a behaviour enabled by another one's Start is
    // started in this pass too, ahead of the frame's Update.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        auto* b = static_cast<MonoBehaviour*>(Get(pendingStart_[i]));
        // One that is disabled by now loses its place in the queue, but enabling it again queues
        // it anew because started_ is still false.
        if (!b || b->started_ || !b->activeEnabled_) continue;
        b->started_ = true;
        SetUpdatable(b, true);
        Invoke(b, "Start", [&] { b->Start(); });
    }
    pendingStart_.clear();
}

void World::SetUpdatable(MonoBehaviour* b, bool updatable) {
    b->updatable_ = updatable;
    // The flag is mirrored in the dense list, which RunBehaviours reads without touching the
    // behaviour. The index is checked because a behaviour has no entry before Awake.
    if (b->listIndex_ >= 0 && size_t(b->listIndex_) < behaviours_.size()) {
        behaviours_[size_t(b->listIndex_)].updatable = updatable;
    }
}

void World::RunBehaviours(void (MonoBehaviour::*hook)(), uint8_t hookBit, const char* what) {
    // The hot loop of the frame: only the dense list is read for components that skip the phase,
    // and one try block covers the whole pass (an exception resumes it after the thrower). Memory
    // is never freed inside a frame, so no callback depth is counted here.
    const size_t n = behaviours_.size();
    size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i) {
                const BehaviourSlot& slot = behaviours_[i];
                if (slot.updatable && (slot.hooks & hookBit)) (slot.behaviour->*hook)();
            }
        } catch (...) {
            // The throw skipped ++i, so i still names the thrower. If it destroyed itself first,
            // its entry is blank and the log shows "?" for the name.
            LogHookException(behaviours_[i].behaviour, what, std::current_exception());
            ++i;
        }
    }
}

void World::LogHookException(Component* target, const char* what, std::exception_ptr error) {
    // Throwing the stored exception again inside Invoke gives it the same log lines as an
    // exception from any other callback.
    Invoke(target, what, [&] { std::rethrow_exception(error); });
}

void World::CompactBehaviours() {
    if (!behavioursHaveGaps_) return;
    size_t out = 0;
    // Closes gaps in place and keeps the order: A, gap, C becomes A, C, and C's index goes from 2
    // to 1. It must not run during a RunBehaviours pass, which holds an index into this list.
    for (const BehaviourSlot& slot : behaviours_) {
        if (!slot.behaviour) continue;
        slot.behaviour->listIndex_ = int64_t(out);
        behaviours_[out++] = slot;
    }
    behaviours_.resize(out);
    behavioursHaveGaps_ = false;
}

World::HookId World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    const HookId id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(hook)});
    return id;
}

void World::RemoveFrameHook(HookId id) {
    for (auto& h : hooks_) {
        if (h.id == id) h.run = nullptr;  // erased after the phase that may be running it
    }
}

void World::RunHooks(FramePhase phase) {
    // A hook added for the phase now running is reached by this loop and runs in the same pass.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].run) continue;
        // The copy keeps the function alive when it removes itself, which clears the stored one,
        // or when an added hook moves the list.
        auto run = hooks_[i].run;  // a hook may add or remove hooks
        Invoke(nullptr, "a frame hook", [&] { run(); });
    }
    std::erase_if(hooks_, [](const Hook& h) { return !h.run; });
}

void World::Post(std::function<void()> task) {
    if (!task) return;
    // The lock allows Post to be called from other threads; the task itself runs on the thread
    // that calls Tick.
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
}

void World::DrainPosted() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedMutex_);
        // Taking the whole list out keeps the lock short and lets a task call Post itself. What it
        // posts lands in the emptied list and runs in the next frame.
        tasks.swap(posted_);
    }
    for (auto& task : tasks) Invoke(nullptr, "a posted task", [&] { task(); });
}

void World::Tick(float deltaTime) {
    if (inFrame_) {
        Log::Error("Tick: called inside a frame");
        return;
    }
    // A negative, infinite or NaN time would spoil the running sums for good. With 0 the frame
    // still runs but the clocks stand still.
    if (!std::isfinite(deltaTime) || deltaTime < 0) {
        Log::Error("Tick: invalid frame time " + std::to_string(deltaTime) + ", 0 used");
        deltaTime = 0;
    }
    inFrame_ = true;
    ++time_.frameCount;
    routines_.BeginFrame(time_.frameCount);
    time_.unscaledDeltaTime = deltaTime;
    time_.deltaTime = deltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += deltaTime;

    // 1. scene loads asked before this frame
    if (!pendingLoads_.empty()) {
        // Moved out first, so a load requested by a scene builder waits for the next frame and
        // does not change the list being walked.
        auto loads = std::move(pendingLoads_);
        pendingLoads_.clear();
        for (auto& load : loads) {
            RunSceneLoad(load.buildIndex);
            load.operation->Complete();
        }
    }

    // 2. fixed steps
    fixedAccumulator_ += time_.deltaTime;
    // Saved because deltaTime holds the fixed step while FixedUpdate runs and has to be put back
    // after each step.
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    // Whole steps are taken and the rest is carried over: a frame of 0.05 s with a step of 0.02 s
    // runs two steps and leaves about 0.01 s for the next frame.
    while (time_.fixedDeltaTime > 0 && fixedAccumulator_ >= time_.fixedDeltaTime) {
        if (steps == settings_.maxFixedStepsPerFrame) {
            // At the limit the backlog is dropped, so one long frame does not burden the following
            // ones; fixedTime then falls behind time by that amount.
            fixedAccumulator_ = 0;
            break;
        }
        ++steps;
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        RunBehaviours(&MonoBehaviour::FixedUpdate, kFixedUpdateHook, "FixedUpdate");
        RunHooks(FramePhase::FixedStep);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }

    // 3. queued input and thread results
    DrainPosted();
    {
        DepthGuard guard(callbackDepth_);
        timedTasks_.Run(time_.unscaledTime);
    }
    Input::Apply(input_);
    RunHooks(FramePhase::Input);
    // 4-8
    RunStarts();
    // Start has just run for newly enabled behaviours, so it precedes their first Update. The
    // fixed steps came earlier in the frame, so their first FixedUpdate falls in a later one.
    RunBehaviours(&MonoBehaviour::Update, kUpdateHook, "Update");
    RunHooks(FramePhase::AfterUpdate);
    routines_.RunAfterUpdate(time_.deltaTime, time_.unscaledDeltaTime);
    {
        DepthGuard guard(callbackDepth_);
        invokes_.Run(time_.deltaTime);
    }
    RunBehaviours(&MonoBehaviour::LateUpdate, kLateUpdateHook, "LateUpdate");
    RunHooks(FramePhase::Layout);
    gui_.Begin();
    RunBehaviours(&MonoBehaviour::OnGUI, kOnGUIHook, "OnGUI");
    gui_.End();
    inEndOfFrame_ = true;
    routines_.RunEndOfFrame();
    inEndOfFrame_ = false;
    // 10. deferred destroys
    RunPendingDestroys();

    // No pass over the list is running here and the deferred destroys have left their gaps, so
    // indices may shift now.
    CompactBehaviours();
    // Cleared before the two steps below: FreeGraveyard does nothing while it is set, including
    // the call at the end of DeliverQuit.
    inFrame_ = false;
    if (platform_.quitRequested && !platform_.quitDelivered) DeliverQuit();
    FreeGraveyard();
}

// --- application notifications ---------------------------------------------------------------

void World::Broadcast(const char* what, const std::function<void(MonoBehaviour*)>& hook) {
    // Receivers are fixed before the first call; a behaviour enabled by one of the hooks is not
    // told, and one disabled or destroyed meanwhile is passed over.
    std::vector<ComponentId> ids;
    for (const BehaviourSlot& slot : behaviours_) {
        if (slot.behaviour && slot.behaviour->activeEnabled_) ids.push_back(slot.behaviour->id_);
    }
    for (ComponentId id : ids) {
        auto* b = static_cast<MonoBehaviour*>(Get(id));
        if (b && b->activeEnabled_) Invoke(b, what, [&] { hook(b); });
    }
}

void World::SetPaused(bool paused) {
    if (platform_.paused == paused) return;
    platform_.paused = paused;
    Broadcast("OnApplicationPause", [paused](MonoBehaviour* b) { b->OnApplicationPause(paused); });
    FreeGraveyard();
}

void World::RequestQuit() {
    platform_.quitRequested = true;
    // During a frame only the request is noted, and Tick delivers it after its last phase, so
    // OnApplicationQuit does not break into a running pass.
    if (!inFrame_ && !platform_.quitDelivered) DeliverQuit();
}

void World::DeliverQuit() {
    // Set before the broadcast, so a handler that calls RequestQuit again does not start a second
    // one.
    platform_.quitDelivered = true;
    Broadcast("OnApplicationQuit", [](MonoBehaviour* b) { b->OnApplicationQuit(); });
    FreeGraveyard();
}

// --- scenes --------------------------------------------------------------------------------

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its name and builder.
    scenes_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

bool World::HasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }

int World::BuildIndexOf(std::string_view sceneName) const {
    for (const auto& [index, entry] : scenes_) {
        if (entry.name == sceneName) return index;
    }
    return -1;
}

std::string World::activeSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? std::string() : it->second.name;
}

// Loads at once, even in the middle of a frame, where the memory of the old objects is kept until
// the frame ends. LoadSceneAsync instead waits for the start of the next Tick.
bool World::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    RunSceneLoad(buildIndex);
    return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("LoadSceneAsync: no scene with build index " + std::to_string(buildIndex));
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    // The queue shares ownership of the operation, so the load completes even if the caller drops
    // the returned pointer.
    pendingLoads_.push_back({buildIndex, operation});
    return operation;
}

void World::RunSceneLoad(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) return;
    std::vector<ObjectId> doomed;
    for (GameObject* root : roots_) {
        // Only roots are tested, and a persistent one keeps everything below it, whatever scene
        // those objects came from.
        if (!root->persistent_) doomed.push_back(root->id_);
    }
    for (ObjectId id : doomed) DestroyObjectNow(Get(id));
    // Set between the two halves: CreateObject stamps activeScene_ on new objects, so the
    // builder's objects must find the new index here.
    activeScene_ = buildIndex;
    SceneBuilder builder = it->second.builder;  // the builder may register scenes
    if (builder) Invoke(nullptr, "a scene builder", [&] { builder(); });
    FreeGraveyard();
}

}  // namespace Engine
