#pragma once
// The world: every object and component, the frame, the routines, scenes and time. One world is
// current at a time (the engine's static facades — GameObject::Find, Time, SceneManager... — act
// on it). Main thread only, except Post.
//
// One frame, World::Tick(dt), in fixed phases:
//   1. scene loads asked asynchronously before this frame;
//   2. fixed steps as the accumulated scaled time asks: FixedUpdate, then the FixedStep hooks
//      (trigger enter and exit);
//   3. tasks posted from other threads, in posting order, then the millisecond waits that are
//      due (TaskDelay), then the injected input is applied (Input), then the Input hooks;
//   4. Start for components that have not started (also those enabled during this phase);
//   5. Update, then the AfterUpdate hooks (the tween step);
//   6. routines waiting for a frame, seconds, a condition or an operation, then the repeated
//      timed calls (InvokeRepeating);
//   7. LateUpdate;
//   8. the Layout hooks (UI layout and text rebuild), then the immediate-mode GUI pass (OnGUI);
//   9. routines waiting for the end of the frame;
//  10. deferred destroys (Destroy), in the order asked.
// Components take part in 2, 5, 7 and the GUI pass in the order they were woken.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuiPass.h"
#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/InvokeRunner.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/TaskDelay.h"
#include "engine/core/Time.h"
#include "engine/core/UtcClock.h"

namespace Engine {

enum class FramePhase { FixedStep, Input, AfterUpdate, Layout };

struct WorldSettings {
    float fixedDeltaTime = 0.02f;
    // At most this many fixed steps run in one frame; the rest of the accumulated time is dropped.
    int maxFixedStepsPerFrame = 8;
    ApplicationSettings application;
    std::optional<DeviceInfo> device;  // empty: DeviceInfo::FromHost()
    UtcClock::Source utcNow;           // empty: the system clock
    // The local clock's zone offset from UTC in seconds; empty: the host's zone (see LocalClock).
    std::optional<int32_t> zoneOffsetSeconds;
    uint32_t randomSeed = 0;           // 0: a seed from std::random_device
    // Layer names beyond the fixed ones of LayerMask ("Land", "Cube", custom 13-24...).
    std::map<int, std::string> layerNames;
};

// Platform state of one world, read and written by the static facades (Application,
// SystemInfo, UtcClock, LocalClock, Random, Screen).
struct PlatformState {
    ApplicationSettings application;  // resolved: no empty path
    DeviceInfo device;
    UtcClock::Source utcNow;
    std::optional<int32_t> zoneOffsetSeconds;
    std::mt19937 random;
    std::deque<double> scriptedDraws;  // Random::Script: taken before the generator
    int targetFrameRate = -1;
    bool paused = false;
    bool quitRequested = false;
    bool quitDelivered = false;
    int sleepTimeout = -2;
    int screenWidth = 720;
    int screenHeight = 1280;
    std::vector<std::string> openedUrls;  // Application::OpenURL, in order
};

// A scene builder creates the scene's objects (the stand-in for a scene file).
using SceneBuilder = std::function<void()>;

class World {
public:
    explicit World(WorldSettings settings = {});
    // Destroys every object (OnDisable and OnDestroy run) and every routine; the world that was
    // current before this one becomes current again.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world, or null.
    static World* Current();
    // This world's identity, carried by its handles: unique within the run (never reused, unlike
    // the address of a world that ended), never 0.
    uint32_t serial() const { return serial_; }
    // Counts changes of the object tree (objects made or destroyed, parent and sibling moves): a
    // cache of tree order stays valid while it is unchanged.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    // The same count over every world, from 1, for caches that do not know their world at hand.
    static uint64_t treeChanges() { return treeChanges_; }
    void NoteHierarchyChanged() {
        ++hierarchyVersion_;
        ++treeChanges_;
    }

    void Tick(float deltaTime);
    bool inFrame() const { return inFrame_; }
    // True while the routines waiting for the end of the frame run (the screen is complete).
    bool inEndOfFrame() const { return inEndOfFrame_; }

    // --- objects ---
    // `transform` replaces the plain Transform (a rect transform for UI objects).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr,
                             std::unique_ptr<Transform> transform = nullptr);
    GameObject* Get(ObjectId id) const;
    Component* Get(ComponentId id) const;
    template <class T>
    T* Get(Handle<T> handle) const {
        return handle.Get();
    }
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    GameObject* Instantiate(const GameObject* original, Transform* parent);
    Component* InstantiateComponentTree(const Component* original, Transform* parent);
    // While a copy is being made: the transform of the original's root (the components' copy
    // constructors run then, and references inside the copied tree can be placed against it);
    // null otherwise.
    const Transform* copyingRoot() const { return copyingRoot_; }
    void DontDestroyOnLoad(GameObject* object);
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    GameObject* Find(std::string_view path) const;
    size_t objectCount() const { return liveObjects_; }
    size_t componentCount() const { return liveComponents_; }

    // --- scenes ---
    // Registers the builder of a scene under its build index (replacing an earlier one).
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    bool HasScene(int buildIndex) const;
    int BuildIndexOf(std::string_view sceneName) const;  // -1 when unknown
    int sceneCount() const { return int(scenes_.size()); }
    // Destroys every root not kept across loads, then runs the scene's builder; its objects are
    // woken as they are created. An unknown index is refused with an error line (false).
    bool LoadScene(int buildIndex);
    // The same at the start of the next frame; the operation completes there. Null for an
    // unknown index (with an error line).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    int activeSceneBuildIndex() const { return activeScene_; }
    std::string activeSceneName() const;

    // --- frame services ---
    using HookId = uint64_t;
    HookId AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(HookId id);
    // Queues a task for the main thread's next frame (phase 3). Safe from any thread; the poster
    // keeps the world alive meanwhile (worker threads stop before the world ends).
    void Post(std::function<void()> task);
    // The thread that created the world.
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // OnApplicationPause(paused) to every woken, enabled behaviour, when the state changes.
    void SetPaused(bool paused);
    // Marks the quit and delivers OnApplicationQuit once (at the end of the frame inside one).
    void RequestQuit();

    PlatformState& platform() { return platform_; }
    InputState& input() { return input_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RoutineRunner& routines() { return routines_; }
    InvokeRunner& invokes() { return invokes_; }
    TimedTaskQueue& timedTasks() { return timedTasks_; }
    GuiPass& gui() { return gui_; }
    const WorldSettings& settings() const { return settings_; }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class MonoBehaviour;
    friend class Transform;

    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 1;
    };
    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> run;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    struct PendingLoad {
        int buildIndex;
        std::shared_ptr<AsyncOperation> operation;
    };

    Component* AddComponentTo(GameObject* object, std::unique_ptr<Component> component);
    Component* Attach(GameObject* object, std::unique_ptr<Component> component);
    void SyncBehaviour(MonoBehaviour* behaviour);
    void RefreshActivity(GameObject* top);
    void SetActive(GameObject* object, bool active);
    void SetEnabled(Behaviour* behaviour, bool enabled);
    void Reparent(Transform* child, Transform* parent, bool worldPositionStays);
    void NotifyTransform(GameObject* object, bool subtree, void (MonoBehaviour::*hook)());
    Coroutine StartRoutine(MonoBehaviour* owner, Routine routine);
    GameObject* CloneTree(const GameObject* source, Transform* parent, bool top,
                          std::vector<std::pair<const Component*, ComponentId>>* map);
    GameObject* CloneAndWake(const GameObject* source, Transform* parent,
                             std::vector<std::pair<const Component*, ComponentId>>* map);
    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void FreeObject(GameObject* object);
    void FreeComponentSlot(Component* component);
    void RunPendingDestroys();
    void RunStarts();
    void RunBehaviours(void (MonoBehaviour::*hook)(), uint8_t hookBit, const char* what);
    void LogHookException(Component* target, const char* what, std::exception_ptr error);
    void RunHooks(FramePhase phase);
    void DrainPosted();
    void DeliverQuit();
    void Broadcast(const char* what, const std::function<void(MonoBehaviour*)>& hook);
    void RunSceneLoad(int buildIndex);
    void CompactBehaviours();
    void FreeGraveyard();
    template <class F>
    void Invoke(Component* target, const char* what, F&& f);

    WorldSettings settings_;
    const uint32_t serial_;
    const Transform* copyingRoot_ = nullptr;  // see copyingRoot()
    uint64_t hierarchyVersion_ = 0;
    static inline uint64_t treeChanges_ = 1;
    World* previous_ = nullptr;
    std::thread::id mainThread_ = std::this_thread::get_id();
    TimeState time_;
    PlatformState platform_;
    InputState input_;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool inEndOfFrame_ = false;
    bool tearingDown_ = false;
    int callbackDepth_ = 0;

    std::vector<ObjectSlot> objectSlots_;
    std::vector<uint32_t> freeObjectSlots_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<uint32_t> freeComponentSlots_;
    size_t liveObjects_ = 0;
    size_t liveComponents_ = 0;
    std::vector<GameObject*> roots_;
    struct BehaviourSlot {
        MonoBehaviour* behaviour = nullptr;
        uint8_t hooks = 0;  // the k...Hook bits its type overrides
        bool updatable = false;
    };
    static constexpr uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kOnGUIHook = 8;
    static uint8_t OverriddenHooks(MonoBehaviour* behaviour);
    void SetUpdatable(MonoBehaviour* behaviour, bool updatable);
    std::vector<BehaviourSlot> behaviours_;
    bool behavioursHaveGaps_ = false;
    std::vector<ComponentId> pendingStart_;
    struct PendingDestroy {
        bool isObject;
        uint32_t index;
        uint32_t generation;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    // Memory of destroyed objects and components, freed once no callback can still be using it.
    std::vector<std::unique_ptr<GameObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;

    RoutineRunner routines_;
    InvokeRunner invokes_;
    TimedTaskQueue timedTasks_;
    GuiPass gui_;
    std::vector<Hook> hooks_;
    HookId nextHookId_ = 1;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;

    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    std::vector<PendingLoad> pendingLoads_;
};

// Steps the current world by one frame (see World).
void Tick(float deltaTime);

}  // namespace Engine
